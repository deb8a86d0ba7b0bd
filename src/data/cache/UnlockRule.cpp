/*
 * Decides whether a row is unlocked by joining a date window test with a minimum version test.
 * Version texts are first screened for "no bound", then parsed into three integers and compared.
 * IsReadableVersion repeats the same screening and parsing without logging, so both must change
 * together.
 */
#include "data/cache/UnlockRule.h"

#include <array>
#include <charconv>
#include <optional>

#include "data/master/TQTimeUtil.h"
#include "util/TQAdvancedDebugLog.h"
#include "util/TQAppVersion.h"

namespace {

// Whether Text holds a digit, then at least one character other than a line break, then a digit (the
// pattern "[0-9]..*[0-9]" searched anywhere).
bool HasVersionDigits(std::string_view Text) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (!isDigit(Text[i])) continue;
        for (std::size_t j = i + 1; j < Text.size() && Text[j] != '\n'; ++j) {
            // The gap of two demands a character in between: "1.2" and "123" pass, "12" does not.
            if (j >= i + 2 && isDigit(Text[j])) return true;
        }
    }
    return false;
}

std::optional<std::int32_t> ParsePart(std::string_view Part) {
    std::int32_t value = 0;
    const char* first = Part.data();
    const char* last = Part.data() + Part.size();
    if (first != last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // Rejects empty parts, overflow and trailing characters such as "1x". from_chars takes a minus
    // sign but no plus, hence the skip above.
    if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
    return value;
}

// The first three dot-separated parts; none when a present part is not an integer.
std::optional<std::array<std::int32_t, 3>> ParseVersion(std::string_view Text) {
    std::array<std::int32_t, 3> parts{0, 0, 0};
    std::size_t start = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        if (start > Text.size()) break;
        const std::size_t dot = Text.find('.', start);
        const std::string_view part =
            Text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // An empty part fails too, so "1.2." is unreadable, while "1.2" gives {1, 2, 0} and
        // "1.2.3.x" never reaches its fourth part.
        auto value = ParsePart(part);
        if (!value) return std::nullopt;
        parts[k] = *value;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

}  // namespace

bool UnlockRule::IsUnlockTargetAppVer(std::string_view TargetVersion, std::string_view AppVersion) {
    // Must precede parsing: "12" would otherwise be read as a bound of 12.0.0.
    if (TargetVersion.empty() || TargetVersion == "null" || !HasVersionDigits(TargetVersion)) return true;
    const auto target = ParseVersion(TargetVersion);
    if (!target) {
        TQAdvancedDebugLog::LogWarning("[cache] version text \"" + std::string(TargetVersion) +
                                       "\" is not understood; no version bound applies");
        return true;
    }
    // An unreadable application version becomes 0.0.0 and fails any target above that.
    const auto app = ParseVersion(AppVersion).value_or(std::array<std::int32_t, 3>{0, 0, 0});
    // Comparing integers puts 1.10.0 above 1.9.0, which comparing text would not.
    return app >= *target;  // lexicographic: major, then minor, then patch
}

bool UnlockRule::IsReadableVersion(std::string_view TargetVersion) {
    if (TargetVersion.empty() || TargetVersion == "null" || !HasVersionDigits(TargetVersion)) return true;
    return ParseVersion(TargetVersion).has_value();
}

bool UnlockRule::IsUnlock(const CommonUnlockEntity& Entity, std::int64_t Now, std::string_view AppVersion) {
    // The window is tested first, so a bad version text is logged only for rows inside their
    // dates.
    return TQTimeUtil::IsDurgingTerm(Entity.StartDate, Entity.EndDate, Now) &&
           IsUnlockTargetAppVer(Entity.VersionAndroid, AppVersion);
}

bool UnlockRule::IsUnlock(const CommonUnlockEntity& Entity) {
    return IsUnlock(Entity, TQTimeUtil::GetNow(), TQAppVersion::GetAppVersion());
}
