#pragma once
// Visibility of levels and stages: a row is visible when the game clock is inside its availability
// window and the running application is at least its minimum version.
//
// Version rule (IsUnlockTargetAppVer): a target that is "null", empty, or holds no run of at least three
// characters that starts and ends with a digit (so "2" or "12") sets no bound. Otherwise the target and
// the application version are split at "." and their first three parts read as integers (major, minor,
// patch; missing parts are 0, further parts ignored) and compared in that order. A target whose parts
// are not integers ("1.x.0") cannot be understood; it is treated as no bound and logged, so bad master
// data never stops the game (an unreadable part of the application's own version reads as 0).
//
// Window rule: TQTimeUtil::IsDurgingTerm (start inclusive, end exclusive, "null" for no bound).
#include <cstdint>
#include <string>
#include <string_view>

#include "data/entities/CommonUnlockEntity.h"

class UnlockRule {
  public:
    static bool IsUnlockTargetAppVer(std::string_view TargetVersion, std::string_view AppVersion);
    // Whether the version rule understands TargetVersion: "null", empty, no digit run, or integers as
    // its first (up to three) dot-separated parts. Other texts would be treated as no bound.
    static bool IsReadableVersion(std::string_view TargetVersion);

    // The window and version tests against the given game-clock second and application version.
    static bool IsUnlock(const CommonUnlockEntity& Entity, std::int64_t Now, std::string_view AppVersion);
    // The same against the game clock now and the running application version.
    static bool IsUnlock(const CommonUnlockEntity& Entity);
};
