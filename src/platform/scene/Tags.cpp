/*
 * Holds the program-wide tag list and layer names in function-local statics, which are built on
 * first use and so are ready even for calls made during static initialisation. Tags are checked by
 * membership in the list; layer names are turned into indexes and bit masks.
 */
#include "platform/scene/Tags.h"

#include <algorithm>
#include <array>

namespace lf {
namespace {
std::vector<std::string>& TagSet() {
    static std::vector<std::string> tags{Tags::Untagged};
    return tags;
}
std::array<std::string, Layers::Count>& LayerNames() {
    static std::array<std::string, Layers::Count> names = [] {
        std::array<std::string, Layers::Count> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}
}  // namespace

bool Tags::Register(std::string_view tag) {
    if (tag.empty()) return false;
    // Registering a tag again leaves the list unchanged and still returns true.
    if (!IsRegistered(tag)) TagSet().emplace_back(tag);
    return true;
}

bool Tags::IsRegistered(std::string_view tag) {
    auto& t = TagSet();
    return std::find(t.begin(), t.end(), tag) != t.end();
}

std::vector<std::string> Tags::All() {
    return TagSet();
}

bool Layers::Register(int index, std::string_view name) {
    if (index < 0 || index >= Count || name.empty()) return false;
    LayerNames()[static_cast<std::size_t>(index)] = std::string(name);
    return true;
}

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    auto& n = LayerNames();
    // If two layers share a name, the lower index wins.
    for (int i = 0; i < Count; ++i)
        if (n[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int index) {
    if (index < 0 || index >= Count) return "";
    return LayerNames()[static_cast<std::size_t>(index)];
}

unsigned Layers::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (auto n : names) {
        int i = NameToLayer(n);
        // Layers 0 and 3 give 1 + 8 = 9. The unsigned 1 lets layer 31 use the top bit.
        if (i >= 0) mask |= 1u << i;
    }
    return mask;
}

}  // namespace lf
