/*
 * Stores a material's named properties and turns the hue of colours and whole textures. Float,
 * colour and texture writes raise a revision number that caches can compare. HueShifted runs
 * HueShift over the texels of a copy and keeps recent results in a small list shared by all
 * callers, so drawing the same picture with the same hue again costs only a lookup.
 */
#include "platform/render/Material.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <tuple>

namespace lf {

Material::Material(std::string shader, std::string name)
    : shader_(std::move(shader)), name_(std::move(name)) {
    if (shader_ == "Custom/HsvUI") floats_["_Hue"] = 0;
    if (name_.empty()) name_ = shader_;
}

std::shared_ptr<Material> Material::Create(const std::string& shader) {
    return std::make_shared<Material>(shader);
}

std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(*this);
    // The copy starts one revision past its source, so the two numbers differ at the moment of
    // cloning. The property maps are separate afterwards, but textures are held by shared pointer,
    // so both materials refer to the same texture objects.
    m->revision_ = revision_ + 1;
    return m;
}

float Material::GetFloat(const std::string& key, float fallback) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? fallback : it->second;
}
void Material::SetFloat(const std::string& key, float value) {
    floats_[key] = value;
    ++revision_;
}
Color Material::GetColor(const std::string& key, Color fallback) const {
    auto it = colors_.find(key);
    return it == colors_.end() ? fallback : it->second;
}
void Material::SetColor(const std::string& key, const Color& value) {
    colors_[key] = value;
    ++revision_;
}
bool Material::HasTexture(const std::string& key) const {
    auto it = textures_.find(key);
    // A key that was set to a null texture counts as absent.
    return it != textures_.end() && it->second;
}
std::shared_ptr<Texture> Material::GetTexture(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}
void Material::SetTexture(const std::string& key, std::shared_ptr<Texture> texture) {
    textures_[key] = std::move(texture);
    ++revision_;
}

namespace render {

Color HueShift(const Color& c, float degrees) {
    if (!std::isfinite(degrees)) return c;
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    float d = mx - mn;
    // Greys have no hue to turn, and returning here also avoids dividing by a zero d below.
    if (d <= 1e-6f) return c;
    float h;
    if (mx == c.r)
        h = std::fmod((c.g - c.b) / d, 6.0f);
    else if (mx == c.g)
        h = (c.b - c.r) / d + 2;
    else
        h = (c.r - c.g) / d + 4;
    // For pure red turned by 120 degrees, h becomes 120, which is sector 2 with cc = 1 and x = 0,
    // so the result is pure green.
    h = h * 60 + degrees;
    h = std::fmod(h, 360.0f);
    // fmod keeps the sign of its argument, so negative angles are moved up into the positive
    // range.
    if (h < 0) h += 360;
    float s = d / mx, v = mx;
    float cc = v * s, x = cc * (1 - std::fabs(std::fmod(h / 60, 2.0f) - 1)), m = v - cc;
    float r = 0, g = 0, b = 0;
    // A tiny negative h plus 360 can round to exactly 360, which would be sector 6; the remainder
    // turns it into sector 0.
    int sector = static_cast<int>(h / 60) % 6;
    switch (sector) {
        case 0:
            r = cc, g = x;
            break;
        case 1:
            r = x, g = cc;
            break;
        case 2:
            g = cc, b = x;
            break;
        case 3:
            g = x, b = cc;
            break;
        case 4:
            r = x, b = cc;
            break;
        default:
            r = cc, b = x;
            break;
    }
    return {r + m, g + m, b + m, c.a};
}

std::shared_ptr<Texture> HueShifted(const std::shared_ptr<Texture>& texture, float degrees) {
    if (!texture || !std::isfinite(degrees)) return texture;
    // Whole degrees limit the number of cached variants per picture. -30 becomes 330, and 359.6
    // rounds to 360, becomes 0 and returns the original texture.
    int hue = static_cast<int>(std::lround(degrees)) % 360;
    if (hue < 0) hue += 360;
    if (hue == 0) return texture;
    using Key = std::tuple<std::uint64_t, std::uint32_t, int>;
    struct Entry {
        Key key;
        std::weak_ptr<Texture> source;
        std::shared_ptr<Texture> shifted;
    };
    static std::list<Entry> cache;  // most recent first
    // The version is part of the key, so a texture edited since the last call misses its old entry
    // and is shifted afresh.
    Key key{texture->Id(), texture->Version(), hue};
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if (it->key == key && !it->source.expired()) {
            // Moving a hit to the front keeps the list in order of use, so the pop_back below
            // drops the entry unused for longest.
            cache.splice(cache.begin(), cache, it);
            return cache.front().shifted;
        }
    auto out = std::make_shared<Texture>(texture->Width(), texture->Height(), texture->Pixels());
    auto& px = out->MutablePixels();
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
        // Fully transparent texels keep their stored colour, and alpha is never written.
        if (px[i + 3] == 0) continue;
        Color c = HueShift(Color(px[i] / 255.0f, px[i + 1] / 255.0f, px[i + 2] / 255.0f, 1),
                           static_cast<float>(hue));
        px[i] = c.R8();
        px[i + 1] = c.G8();
        px[i + 2] = c.B8();
    }
    out->MarkChanged();
    cache.push_front({key, texture, out});
    if (cache.size() > 48) cache.pop_back();
    return out;
}

}  // namespace render
}  // namespace lf
