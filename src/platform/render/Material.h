#pragma once
// A material: a shader name plus named float, colour and texture properties and keywords. The
// renderers read the ones they know:
//   keyword "_EMISSION" with colour "_EmissionColor"  line renderers add an additive glow halo
//   texture "_FaceTex"                               text is filled with the texture (stage numbers)
//   shader "Custom/HsvUI" with float "_Hue" (degrees) sprites and images are drawn hue-shifted
// Renderers hand out their own copy on first write access (`Instance`), so changing one line's
// material does not change every line that shares it.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace lf {

class Material {
  public:
    explicit Material(std::string shader = "Sprites/Default", std::string name = "");

    // A new material with that shader; "Custom/HsvUI" starts with "_Hue" = 0.
    static std::shared_ptr<Material> Create(const std::string& shader);
    // A copy that can be changed without touching this one.
    std::shared_ptr<Material> Clone() const;

    const std::string& Shader() const { return shader_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool HasFloat(const std::string& key) const { return floats_.count(key) != 0; }
    float GetFloat(const std::string& key, float fallback = 0) const;
    void SetFloat(const std::string& key, float value);
    bool HasColor(const std::string& key) const { return colors_.count(key) != 0; }
    Color GetColor(const std::string& key, Color fallback = Color::White()) const;
    void SetColor(const std::string& key, const Color& value);
    bool HasTexture(const std::string& key) const;
    std::shared_ptr<Texture> GetTexture(const std::string& key) const;
    void SetTexture(const std::string& key, std::shared_ptr<Texture> texture);
    void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) != 0; }

    // Changes with every property write (for caches of what was drawn with it).
    std::uint64_t Revision() const { return revision_; }

  private:
    std::string shader_, name_;
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::set<std::string> keywords_;
    std::uint64_t revision_ = 1;
};

namespace render {
// The picture with its hue turned by `degrees` (saturation and value kept), cached for repeated draws.
std::shared_ptr<Texture> HueShifted(const std::shared_ptr<Texture>& texture, float degrees);
// The same for one colour.
Color HueShift(const Color& c, float degrees);
}  // namespace render

}  // namespace lf
