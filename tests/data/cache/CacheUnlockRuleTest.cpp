// The minimum-version rule of level and stage visibility.
#include <gtest/gtest.h>

#include <string>

#include "data/cache/UnlockRule.h"

namespace {

struct VersionCase {
    const char* Target;
    const char* App;
    bool Visible;
};

class CacheVersionRule : public ::testing::TestWithParam<VersionCase> {};

TEST_P(CacheVersionRule, TargetAgainstApplicationVersion) {
    const auto& c = GetParam();
    EXPECT_EQ(UnlockRule::IsUnlockTargetAppVer(c.Target, c.App), c.Visible)
        << "target \"" << c.Target << "\", application " << c.App;
}

INSTANTIATE_TEST_SUITE_P(Versions, CacheVersionRule,
                         ::testing::Values(
                             // No bound.
                             VersionCase{"null", "0.0.1", true}, VersionCase{"", "0.0.1", true},
                             VersionCase{"2", "1.0.0", true}, VersionCase{"12", "1.0.0", true},
                             VersionCase{"9a", "1.0.0", true},
                             // Numeric comparison part by part, not as texts.
                             VersionCase{"1.2.0", "1.2.0", true}, VersionCase{"1.2.0", "1.10.0", true},
                             VersionCase{"1.2.0", "1.1.9", false}, VersionCase{"1.2.0", "1.2.1", true},
                             VersionCase{"1.2.0", "2.0.0", true}, VersionCase{"1.2.0", "0.9.9", false},
                             VersionCase{"1.10.0", "1.9.0", false}, VersionCase{"1.2.3", "1.2.2", false},
                             // Missing parts count as 0, further parts are ignored.
                             VersionCase{"1.2", "1.2.0", true}, VersionCase{"1.2", "1.1", false},
                             VersionCase{"1.2.0.9", "1.2.0", true}, VersionCase{"1.2.0", "1.2", true},
                             VersionCase{"100", "99.0.0", false}, VersionCase{"100", "100.0.0", true},
                             // Unreadable targets set no bound; an unreadable application part reads as 0.
                             VersionCase{"1.x.0", "0.0.1", true}, VersionCase{"1.2.", "0.0.1", true},
                             VersionCase{"1.0.0", "dev", false}));

}  // namespace
