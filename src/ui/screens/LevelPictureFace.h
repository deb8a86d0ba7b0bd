#pragma once
// The part of a level picture that stage numbers on light plates are filled with (the title's level card,
// a cleared stage's cell): the picture's near layers, its lower part, which every level's scene paints in
// deeper tones than its sky, so that the digits read on white. One copy per picture, shared.
#include <memory>

namespace lf {
class Texture;
}

struct LevelPictureFace {
    // Rows 62 % to 92 % of the picture's height, whole width; the picture itself when it is too small,
    // null for null.
    static std::shared_ptr<lf::Texture> For(const std::shared_ptr<lf::Texture>& Picture);
};
