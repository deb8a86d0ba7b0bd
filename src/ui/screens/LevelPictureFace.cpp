/*
 * Cuts a band of rows out of a level picture as a texture of its own and keeps it in a weak cache,
 * so that callers asking for the same picture share one copy while any of them holds it.
 */
#include "ui/screens/LevelPictureFace.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/render/Texture.h"

std::shared_ptr<lf::Texture> LevelPictureFace::For(const std::shared_ptr<lf::Texture>& Picture) {
    if (!Picture || Picture->Width() <= 0 || Picture->Height() < 4) return Picture;
    // By picture and its version: a picture changed in place gets a new face.
    static std::map<std::pair<std::uint64_t, std::uint32_t>, std::weak_ptr<lf::Texture>> Made;
    // The version is part of the key because the Id alone would still find the face cut from the
    // old pixels.
    const auto Key = std::make_pair(Picture->Id(), Picture->Version());
    if (auto It = Made.find(Key); It != Made.end())
        if (auto Kept = It->second.lock()) return Kept;
    // Weak entries outlive their textures; the dead ones are swept out whenever a new face has to
    // be made.
    for (auto It = Made.begin(); It != Made.end();) It = It->second.expired() ? Made.erase(It) : std::next(It);
    // Whole-number arithmetic: a picture 1000 rows high gives rows 620 up to but not including
    // 920, so 300 rows. At the least accepted height, 4, it gives row 2 alone.
    const int W = Picture->Width(), Top = Picture->Height() * 62 / 100, Bottom = Picture->Height() * 92 / 100;
    const auto& Pixels = Picture->Pixels();
    // Four bytes per pixel; the cast comes first so that the product is computed in the wider
    // type.
    std::vector<std::uint8_t> Rows(Pixels.begin() + static_cast<std::ptrdiff_t>(Top) * W * 4,
                                   Pixels.begin() + static_cast<std::ptrdiff_t>(Bottom) * W * 4);
    auto Face = std::make_shared<lf::Texture>(W, Bottom - Top, std::move(Rows));
    Made[Key] = Face;
    return Face;
}
