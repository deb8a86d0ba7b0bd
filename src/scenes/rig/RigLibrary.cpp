/*
 * Builds three skeletons in code: a splash, a clear celebration and a bouncing label. Each Make
 * function first adds its parts, keeping the index AddPart returns, then writes timelines of keys
 * that refer to parts by that index. Parts start with alpha 0, so an animation shows just the
 * parts it gives an alpha timeline. RegisterAll paints the two sprites the effects need and then
 * publishes the finished skeletons under their resource paths.
 */
#include "scenes/rig/RigLibrary.h"

#include <cmath>
#include <initializer_list>

#include "platform/render/Painter.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/Texture.h"
#include "platform/resources/ResourceRegistry.h"

using lf::Color;
using lf::RigAnimation;
using lf::RigChannel;
using lf::RigEase;
using lf::RigKey;
using lf::RigPart;
using lf::RigTimeline;
using lf::SkeletonData;

namespace {

constexpr float kPi = 3.14159265f;

// Builds one animation's timelines part by part.
struct AnimationBuilder {
    // A reference, so the animation must outlive the builder, and it may be moved into the
    // skeleton only after the last Key or Shade call.
    RigAnimation& animation;
    void Key(int part, RigChannel channel, std::initializer_list<RigKey> keys) {
        // Adds a new timeline on each call and merges nothing, so give a part and channel all
        // their keys in one call, in order of time. The ease stands on the key that starts a
        // segment; the last key has no segment after it and leaves the ease out.
        animation.Timelines.push_back(RigTimeline{part, channel, std::vector<RigKey>(keys)});
    }
    // Sets the part's colour multiplier for the whole animation.
    void Shade(int part, Color c) {
        Key(part, RigChannel::Red, {{0.0f, c.r, RigEase::Step}});
        Key(part, RigChannel::Green, {{0.0f, c.g, RigEase::Step}});
        Key(part, RigChannel::Blue, {{0.0f, c.b, RigEase::Step}});
    }
};

int AddPart(SkeletonData& data, RigPart part) {
    data.Parts.push_back(std::move(part));
    // The index is the part's identity in the timelines, so parts may be appended later but not
    // removed or reordered.
    return static_cast<int>(data.Parts.size() - 1);
}

RigPart SpritePart(std::string name, std::string sprite, float w, float h, int order) {
    RigPart p;
    p.Name = std::move(name);
    p.Sprite = std::move(sprite);
    p.Size = {w, h};
    p.DrawOrder = order;
    p.Alpha = 0.0f;  // hidden until an animation shows it
    return p;
}

// Small deterministic jitter in [-1, 1] for the layout of bursts.
float Jitter(int i, int salt) {
    // The product with i is a signed int and fits up to i = 29; the calls here stop at 15. A
    // different salt for each property keeps, say, a droplet's angle unrelated to its reach.
    const unsigned h = static_cast<unsigned>(i * 73856093) ^ static_cast<unsigned>(salt * 19349663);
    // The shift binds before the mask, so this takes 16 bits from the middle of the product. 0
    // gives -1, and 65535 / 32767.5 - 1 gives 1.
    return static_cast<float>((h * 2654435761u) >> 8 & 0xffff) / 32767.5f - 1.0f;
}

void RegisterEffectSprites() {
    namespace paint = lf::paint;
    using V2 = glm::vec2;
    // The lookup makes repeated calls cheap: a sprite already in the library is neither painted
    // nor registered again.
    if (!lf::render::SpriteLibrary::Get("rig_ring")) {
        auto tex = std::make_shared<lf::Texture>(128, 128);
        // Taking the absolute distance to a circle of radius 56 and subtracting 5 leaves a band
        // from 51 to 61 px, which stays inside the 64 px half-width of the texture.
        paint::Fill(
            *tex, [](V2 p) { return std::fabs(paint::Circle(p, V2(64, 64), 56)) - 5.0f; }, Color::White());
        lf::render::SpriteLibrary::Register("rig_ring", lf::Sprite::FromTexture(tex, 0.5f, 0.5f, 128.0f));
    }
    if (!lf::render::SpriteLibrary::Get("rig_glow")) {
        auto tex = std::make_shared<lf::Texture>(128, 128);
        paint::Fill(
            *tex, [](V2 p) { return paint::Circle(p, V2(64, 64), 63); },
            [](V2 p) {
                const float d = paint::Length(p - V2(64, 64)) / 63.0f;
                // Clamping must come before the squaring below: just past the rim 1 - d is
                // negative, and its square would be positive again. Squaring softens the falloff,
                // so halfway out the alpha is 0.25 instead of 0.5.
                const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                return Color::White().WithAlpha(a * a);
            });
        lf::render::SpriteLibrary::Register("rig_glow", lf::Sprite::FromTexture(tex, 0.5f, 0.5f, 128.0f));
    }
}

}  // namespace

// No part is shaded here, which leaves the colour to the skeleton's tint. The last key falls at
// 0.42 s, within the 0.45 s length, and all alphas end at 0.
std::shared_ptr<SkeletonData> RigLibrary::MakeBallAction() {
    auto data = std::make_shared<SkeletonData>();
    data->Name = "BallAction";
    RigAnimation anim{"animation", 0.45f, {}};
    AnimationBuilder b{anim};

    const int flash = AddPart(*data, SpritePart("flash", "rig_glow", 1.0f, 1.0f, 0));
    b.Key(flash, RigChannel::Scale, {{0.0f, 0.3f, RigEase::EaseOut}, {0.25f, 1.25f}});
    b.Key(flash, RigChannel::Alpha, {{0.0f, 0.85f, RigEase::EaseIn}, {0.3f, 0.0f}});

    const int ring = AddPart(*data, SpritePart("ring", "rig_ring", 1.0f, 1.0f, 1));
    b.Key(ring, RigChannel::Scale, {{0.0f, 0.25f, RigEase::EaseOut}, {0.35f, 1.15f}});
    b.Key(ring, RigChannel::Alpha, {{0.0f, 1.0f}, {0.12f, 0.9f, RigEase::EaseIn}, {0.4f, 0.0f}});

    // Droplets: eight large ones and eight small ones flying out and fading.
    for (int i = 0; i < 16; ++i) {
        const bool small = i >= 8;
        // Large drops sit 45 degrees apart and small ones halfway between them. Jitter turns each
        // by at most 0.18 rad, about 10 degrees, so i = 9 lands near 45 + 22.5 = 67.5 degrees and
        // neighbours in a ring cannot swap places.
        const float angle =
            (i % 8) * (2.0f * kPi / 8.0f) + (small ? kPi / 8.0f : 0.0f) + 0.18f * Jitter(i, 1);
        const float reach = (small ? 0.42f : 0.7f) + 0.08f * Jitter(i, 2);
        // The jitter belongs to the large branch only: small drops are exactly 0.08, large ones
        // 0.12 to 0.18.
        const float size = small ? 0.08f : 0.15f + 0.03f * Jitter(i, 3);
        const int drop = AddPart(*data, SpritePart("drop" + std::to_string(i + 1), "circle", size, size, 2));
        const float end = small ? 0.32f : 0.42f;
        // X and Y share key times and ease, which keeps the flight on a straight line from 0.1 out
        // to the drop's reach.
        b.Key(drop, RigChannel::X,
              {{0.0f, 0.1f * std::cos(angle), RigEase::EaseOut}, {end, reach * std::cos(angle)}});
        b.Key(drop, RigChannel::Y,
              {{0.0f, 0.1f * std::sin(angle), RigEase::EaseOut}, {end, reach * std::sin(angle)}});
        b.Key(drop, RigChannel::Scale, {{0.0f, 1.0f}, {end, 0.35f}});
        b.Key(drop, RigChannel::Alpha, {{0.0f, 1.0f}, {end * 0.55f, 1.0f, RigEase::EaseIn}, {end, 0.0f}});
    }
    data->Animations.push_back(std::move(anim));
    return data;
}

// One set of parts serves six animations; levels differ in colours and in the turn of the star
// pattern. Sizes are in interface units, not world units as in MakeBallAction.
std::shared_ptr<SkeletonData> RigLibrary::MakeClearEffect() {
    auto data = std::make_shared<SkeletonData>();
    data->Name = "ClearEffect";
    // Each level's colours: a main colour and a light companion (the level artwork's moods).
    const std::uint32_t main[6] = {0xF6C64F, 0x7FC8E8, 0xF29BB0, 0x8ED39A, 0xB9A3E6, 0xF4A261};
    const std::uint32_t light[6] = {0xFFF1B8, 0xD4F0FF, 0xFFE0EA, 0xDDF7E2, 0xEDE4FF, 0xFFE3CC};

    std::vector<int> parts;
    const int glow = AddPart(*data, SpritePart("glow", "rig_glow", 560.0f, 560.0f, 0));
    const int ring = AddPart(*data, SpritePart("ring", "rig_ring", 460.0f, 460.0f, 1));
    const int ring2 = AddPart(*data, SpritePart("ring2", "rig_ring", 460.0f, 460.0f, 1));
    constexpr int kStars = 10, kConfetti = 16;
    std::vector<int> stars, confetti;
    for (int i = 0; i < kStars; ++i) {
        const float size = 46.0f + 22.0f * (0.5f + 0.5f * Jitter(i, 4));
        stars.push_back(AddPart(*data, SpritePart("star" + std::to_string(i + 1), "star", size, size, 3)));
    }
    for (int i = 0; i < kConfetti; ++i)
        confetti.push_back(
            AddPart(*data, SpritePart("confetti" + std::to_string(i + 1), "rounded_rect", 16.0f, 28.0f, 2)));

    // Levels count from 1 and the colour tables from 0, so another level needs an entry in both
    // tables as well as a higher limit here.
    for (int level = 1; level <= 6; ++level) {
        RigAnimation anim{"Level" + std::to_string(level), 1.6f, {}};
        AnimationBuilder b{anim};
        const Color c = Color::FromHex(main[level - 1]);
        const Color l = Color::FromHex(light[level - 1]);

        b.Shade(glow, l);
        b.Key(glow, RigChannel::Scale, {{0.0f, 0.2f, RigEase::EaseOut}, {0.5f, 1.0f}});
        b.Key(glow, RigChannel::Alpha, {{0.0f, 0.0f}, {0.15f, 0.5f, RigEase::EaseIn}, {1.3f, 0.0f}});

        b.Shade(ring, c);
        b.Key(ring, RigChannel::Scale, {{0.0f, 0.3f, RigEase::EaseOut}, {0.6f, 1.25f}});
        b.Key(ring, RigChannel::Alpha, {{0.0f, 1.0f, RigEase::EaseIn}, {0.7f, 0.0f}});
        b.Shade(ring2, l);
        // The second ring starts 0.15 s after the first. Its alpha holds 0 with a Step key until
        // then, so it does not show at its starting size.
        b.Key(ring2, RigChannel::Scale, {{0.15f, 0.3f, RigEase::EaseOut}, {0.8f, 1.1f}});
        b.Key(ring2, RigChannel::Alpha,
              {{0.0f, 0.0f, RigEase::Step}, {0.15f, 0.9f, RigEase::EaseIn}, {0.85f, 0.0f}});

        for (int i = 0; i < kStars; ++i) {
            const int s = stars[i];
            // Stars are 36 degrees apart, with up to 11 degrees of jitter. The jitter is the same
            // on all levels; the last term turns the whole burst by about 6 degrees more per
            // level.
            const float angle = i * (2.0f * kPi / kStars) + 0.2f * Jitter(i, 5) + 0.1f * level;
            const float reach = 230.0f + 60.0f * Jitter(i, 6);
            // Stars leave in three waves, at 0, 0.04 and 0.08 s.
            const float delay = 0.04f * (i % 3);
            b.Shade(s, i % 2 ? l : c);
            b.Key(s, RigChannel::X,
                  {{delay, 0.0f, RigEase::EaseOut}, {delay + 0.6f, reach * std::cos(angle)}});
            b.Key(s, RigChannel::Y,
                  {{delay, 0.0f, RigEase::EaseOut}, {delay + 0.6f, reach * std::sin(angle)}});
            b.Key(s, RigChannel::Scale,
                  {{delay, 0.0f, RigEase::BackOut}, {delay + 0.35f, 1.0f}, {1.6f, 0.6f}});
            b.Key(s, RigChannel::Rotation,
                  {{delay, 0.0f, RigEase::EaseOut}, {1.6f, (i % 2 ? 1.0f : -1.0f) * 160.0f}});
            b.Key(s, RigChannel::Alpha,
                  {{0.0f, 0.0f, RigEase::Step}, {delay, 1.0f}, {1.05f, 1.0f, RigEase::EaseIn}, {1.5f, 0.0f}});
        }
        for (int i = 0; i < kConfetti; ++i) {
            const int p = confetti[i];
            const float side = (i % 2 ? 1.0f : -1.0f);
            const float x = side * (50.0f + 250.0f * (0.5f + 0.5f * Jitter(i, 7)));
            const float up = 180.0f + 120.0f * Jitter(i, 8);
            b.Shade(p, i % 3 == 0 ? Color::White() : (i % 3 == 1 ? c : l));
            b.Key(p, RigChannel::X, {{0.0f, 0.0f, RigEase::EaseOut}, {1.6f, x}});
            // Easing out on the way up and in on the way down gives a slow turn at the top, like a
            // thrown object. The peak is 60 to 300, so the end, 380 lower, is always below the
            // start: between -320 and -80.
            b.Key(p, RigChannel::Y,
                  {{0.0f, 0.0f, RigEase::EaseOut}, {0.5f, up, RigEase::EaseIn}, {1.6f, up - 380.0f}});
            b.Key(p, RigChannel::Rotation, {{0.0f, 0.0f}, {1.6f, side * (360.0f + 240.0f * Jitter(i, 9))}});
            // Narrowing the width to 0.3 and back twice looks like a strip of paper turning over
            // as it falls.
            b.Key(p, RigChannel::ScaleX,
                  {{0.0f, 1.0f, RigEase::EaseInOut},
                   {0.4f, 0.3f, RigEase::EaseInOut},
                   {0.8f, 1.0f, RigEase::EaseInOut},
                   {1.2f, 0.3f, RigEase::EaseInOut},
                   {1.6f, 1.0f}});
            b.Key(p, RigChannel::Alpha, {{0.0f, 1.0f}, {1.15f, 1.0f, RigEase::EaseIn}, {1.6f, 0.0f}});
        }
        data->Animations.push_back(std::move(anim));
    }
    return data;
}

// All labels lie at the same spot. Each animation gives an alpha key to its own label only, so the
// other languages stay hidden.
std::shared_ptr<SkeletonData> RigLibrary::MakeAdGift() {
    auto data = std::make_shared<SkeletonData>();
    data->Name = "AdGift";
    // One label per animation: "lang" (no language), then "lang1" .. "lang5" as the button picks them.
    const struct {
        const char* animation;
        const char* part;
        const char* text;
    } labels[] = {
        {"lang", "label", "FREE"},     {"lang1", "label_ja", "無料"},      {"lang2", "label_en", "FREE"},
        {"lang3", "label_ko", "무료"}, {"lang4", "label_zh_hant", "免費"}, {"lang5", "label_zh_hans", "免费"},
    };
    // Filled in the order of the labels table; the animation loop relies on the same index in
    // both.
    std::vector<int> labelParts;
    for (const auto& l : labels) {
        RigPart p;
        p.Name = l.part;
        p.Kind = lf::RigPartKind::Text;
        p.Text = l.text;
        p.Size = {120.0f, 30.0f};
        p.DrawOrder = 1;
        p.Alpha = 0.0f;
        labelParts.push_back(AddPart(*data, std::move(p)));
    }
    RigPart sparkle = SpritePart("sparkle", "star", 22.0f, 22.0f, 2);
    sparkle.Position = {58.0f, 18.0f};
    sparkle.Tint = Color::FromHex(0xFFE27A);
    // Keeps the sparkle in its own yellow whatever tint the skeleton is given.
    sparkle.UsesSkeletonTint = false;
    const int spark = AddPart(*data, sparkle);

    for (std::size_t i = 0; i < std::size(labels); ++i) {
        RigAnimation anim{labels[i].animation, 1.2f, {}};
        AnimationBuilder b{anim};
        const int part = labelParts[i];
        // A hop and a springy squash at the start of every loop, then rest; first and last keys agree.
        b.Key(part, RigChannel::Alpha, {{0.0f, 1.0f}});
        b.Key(part, RigChannel::Scale,
              {{0.0f, 1.0f, RigEase::EaseOut},
               {0.12f, 1.14f, RigEase::EaseInOut},
               {0.26f, 0.95f, RigEase::EaseInOut},
               {0.36f, 1.03f, RigEase::EaseInOut},
               {0.46f, 1.0f},
               {1.2f, 1.0f}});
        b.Key(part, RigChannel::Y,
              {{0.0f, 0.0f, RigEase::EaseOut}, {0.14f, 7.0f, RigEase::EaseIn}, {0.3f, 0.0f}});
        // A full turn ends looking as it began, and the sparkle's scale and alpha also return to
        // their first values at 1.2 s, so the loop has no visible seam.
        b.Key(spark, RigChannel::Rotation, {{0.0f, 0.0f}, {1.2f, 360.0f}});
        b.Key(spark, RigChannel::Scale,
              {{0.0f, 0.6f, RigEase::EaseInOut}, {0.6f, 1.0f, RigEase::EaseInOut}, {1.2f, 0.6f}});
        b.Key(spark, RigChannel::Alpha,
              {{0.0f, 0.35f, RigEase::EaseInOut}, {0.6f, 1.0f, RigEase::EaseInOut}, {1.2f, 0.35f}});
        data->Animations.push_back(std::move(anim));
    }
    return data;
}

// A second call keeps the existing sprites but builds the three skeletons anew and registers them
// again.
void RigLibrary::RegisterAll() {
    RegisterEffectSprites();
    lf::ResourceRegistry::Register<SkeletonData>(BallActionPath, MakeBallAction());
    lf::ResourceRegistry::Register<SkeletonData>(ClearEffectPath, MakeClearEffect());
    lf::ResourceRegistry::Register<SkeletonData>(AdGiftPath, MakeAdGift());
}
