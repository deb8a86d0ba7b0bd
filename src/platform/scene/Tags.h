#pragma once
// The fixed tag set and the named layers of scene objects.
//
// Tags: "Untagged" always exists; the game registers its own ("Ball1".."Ball4", "Wall", "LineGroup", ...)
// once at start-up with Tags::Register. Setting an unregistered tag on an object is a programmer's
// mistake: it is logged and the object keeps its old tag.
// Layers: 32 layers (0..31) for ray-cast masks and render filtering; layer 0 is "Default". Names are
// registered with Layers::Register(index, name).
#include <string>
#include <string_view>
#include <vector>

namespace lf {

class Tags {
  public:
    static constexpr const char* Untagged = "Untagged";
    // Adds `tag` to the tag set (idempotent). Returns false for an empty tag.
    static bool Register(std::string_view tag);
    static bool IsRegistered(std::string_view tag);
    static std::vector<std::string> All();
};

class Layers {
  public:
    static constexpr int Count = 32;
    static constexpr int Default = 0;
    // Names a layer index (0..31). Returns false for a bad index or an empty name.
    static bool Register(int index, std::string_view name);
    // The index of a named layer, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or "" when it has none.
    static std::string LayerToName(int index);
    // Bit mask of the named layers (unknown names are ignored), e.g. GetMask({"Line", "Block"}).
    static unsigned GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace lf
