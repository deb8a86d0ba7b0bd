#include "util/ResourcesData.h"

#include <cstdio>

namespace {
// Mathematical modulo: the result is always in 0..m-1, also for negative numbers.
int Mod(int value, int m) {
    int r = value % m;
    return r < 0 ? r + m : r;
}

std::string TwoDigits(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}
}  // namespace

// (Level - 1) mod 6 written without the subtraction, which could overflow for the lowest int.
int ResourcesData::GetLoopLevel(int Level) {
    return (Mod(Level, 6) + 5) % 6 + 1;
}

std::string ResourcesData::GetLevelBgPath(int Level) {
    return "Images/level_gra_" + TwoDigits(GetLoopLevel(Level));
}

std::string ResourcesData::GetLevelLabelBgPath(int Level) {
    return "Images/level_label_" + TwoDigits(GetLoopLevel(Level));
}

std::string ResourcesData::GetStarIconText(int Level) {
    return "<sprite=\"icon_star\" index=" + std::to_string(GetLoopLevel(Level)) + ">";
}

std::string ResourcesData::GetStageBgm(int BgmNumber) {
    return BgmStageBase + TwoDigits(Mod(BgmNumber, 3) + 1);
}
