#pragma once
// Kind numbers of the coloured pieces (the "colors" list of a stage document).
enum class ColorType : int {
    Ball = 1,
    Triangle = 2,
    Square = 3,
};
