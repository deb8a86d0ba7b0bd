#pragma once
// Kind numbers of the hint drawings (the "hints" list of a stage document).
enum class HintType : int {
    Line = 1,
};
