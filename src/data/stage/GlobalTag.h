#pragma once
// The fixed tag names. "Ball1".."Ball4" are the four piece groups (two pieces fuse only when they carry
// the same one); "Wall" completes the fixed set; drawn lines carry "LineGroup".
#include <array>
#include <string>
#include <string_view>

struct GlobalTag {
    static inline const std::string Ball1 = "Ball1";
    static inline const std::string Ball2 = "Ball2";
    static inline const std::string Ball3 = "Ball3";
    static inline const std::string Ball4 = "Ball4";
    static inline const std::string Wall = "Wall";
    static inline const std::string LineGroup = "LineGroup";

    // Whether `tag` is one of the names above or the engine's "Untagged".
    static bool IsFixedTag(std::string_view tag) {
        return IsBallTag(tag) || tag == Wall || tag == LineGroup || tag == "Untagged";
    }

    // Whether `tag` names one of the four piece groups.
    static bool IsBallTag(std::string_view tag) {
        return tag == Ball1 || tag == Ball2 || tag == Ball3 || tag == Ball4;
    }
};
