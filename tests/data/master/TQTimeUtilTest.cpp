/*
 * Checks the game clock, the conversion of dates and the availability windows built on both. The
 * clock is the device's time plus one static offset, which a server time, a direct set or a
 * relative move changes. Dates are calendar values without a zone: they come from seconds or from
 * the master data's text, and are counted back to seconds from 1970. A window compares its two
 * date texts with a given moment, or with the game clock when none is given.
 */
#include "data/master/TQTimeUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

namespace {

// Runs with a time zone given by a POSIX TZ text, restoring the previous one afterwards.
class ScopedTimeZone {
  public:
    // The old value is copied before setenv, because the text getenv points to may not survive the
    // change. The C library takes up the new zone at tzset.
    explicit ScopedTimeZone(const char* Tz) {
        if (const char* Old = std::getenv("TZ")) old_ = Old;
        setenv("TZ", Tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        // A variable that was not set before is removed again, so the machine's own default zone
        // returns.
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::optional<std::string> old_;
};

class MasterTimeUtil : public ::testing::Test {
  protected:
    // The offset is static and outlives a test, so it is reset on both sides: no test starts from
    // another's clock.
    void SetUp() override { TQTimeUtil::ResetForTests(); }
    void TearDown() override { TQTimeUtil::ResetForTests(); }
};

TEST_F(MasterTimeUtil, WithoutTheServerTheClockIsTheLocalWallClock) {
    // POSIX zone texts count hours west of UTC, so the signs look reversed: "JST-9" is nine hours
    // ahead, 32400 s, and "NPT-5:45" is 5 * 3600 + 45 * 60 = 20700 s ahead.
    const std::pair<const char*, std::int64_t> Zones[] = {
        {"UTC0", 0}, {"JST-9", 32400}, {"EST5", -18000}, {"NPT-5:45", 20700}};
    for (const auto& [Zone, Offset] : Zones) {
        ScopedTimeZone Tz(Zone);
        // Reading the device clock on both sides brackets the result, so a second that ticks in
        // between does no harm.
        const std::int64_t Before = static_cast<std::int64_t>(std::time(nullptr));
        const std::int64_t Now = TQTimeUtil::GetNow();
        const std::int64_t After = static_cast<std::int64_t>(std::time(nullptr));
        EXPECT_GE(Now, Before + Offset) << Zone;
        EXPECT_LE(Now, After + Offset) << Zone;
    }
}

TEST_F(MasterTimeUtil, TheServerTimeSetsTheClockToUtcPlusNine) {
    for (const char* Zone : {"UTC0", "EST5", "JST-9"}) {
        ScopedTimeZone Tz(Zone);
        // The fraction is dropped and nine hours are added: 1500000000 + 32400 = 1500032400,
        // whatever the device's zone is.
        ASSERT_TRUE(TQTimeUtil::InitDiffTimeFromServer(1500000000.7));
        const std::int64_t Now = TQTimeUtil::GetNow();
        EXPECT_GE(Now, 1500032400) << Zone;
        EXPECT_LE(Now, 1500032401) << Zone;  // the device second may tick in between
    }
    // A server time after January 2038 needs the 64-bit offset.
    ASSERT_TRUE(TQTimeUtil::InitDiffTimeFromServer(2214172799.0));
    EXPECT_GE(TQTimeUtil::GetNow(), 2214172799 + 32400);
    EXPECT_LE(TQTimeUtil::GetNow(), 2214172799 + 32401);
    // Negative fractions are cut towards zero too.
    ASSERT_TRUE(TQTimeUtil::InitDiffTimeFromServer(-0.9));
    EXPECT_LE(std::llabs(TQTimeUtil::GetNow() - 32400), 1);
}

TEST_F(MasterTimeUtil, AnUnusableServerTimeLeavesTheOffset) {
    TQTimeUtil::SetDiffTimeFromServer(1234);
    // Not a number, infinity, -1e300 and 1e19 have no 64-bit integer value. 3e11 has one, but lies
    // beyond the last second of the year 9999, 253402300799. The 1234 set above shows that a
    // refusal changes nothing.
    for (double Bad : {std::nan(""), std::numeric_limits<double>::infinity(), -1e300, 1e19, 3e11}) {
        EXPECT_FALSE(TQTimeUtil::InitDiffTimeFromServer(Bad)) << Bad;
        EXPECT_EQ(TQTimeUtil::DiffTimeFromServer, 1234) << Bad;
    }
}

TEST_F(MasterTimeUtil, TheOffsetCanBeSetAndMoved) {
    TQTimeUtil::SetDiffTimeFromServer(100);
    TQTimeUtil::AddDiffTimeFromServer(-30);
    EXPECT_EQ(TQTimeUtil::DiffTimeFromServer, 70);
    const std::int64_t Device = TQTimeUtil::GetDeviceNow();
    EXPECT_LE(std::llabs(TQTimeUtil::GetNow() - (Device + 70)), 1);
}

TEST_F(MasterTimeUtil, DatesAreCalendarValuesCountedFromTheEpoch) {
    EXPECT_EQ(TQTimeUtil::GetUnixTime(TQTimeUtil::UnixEpoch), 0);
    EXPECT_EQ(TQTimeUtil::GetUnixTime(TQTimeUtil::GetDateTime(1554076800)), 1554076800);
    EXPECT_EQ(TQTimeUtil::FormatDate(TQTimeUtil::GetDateTime(1554076800)), "2019-4-1 0:00:00");
    EXPECT_EQ(TQTimeUtil::FormatDate(TQTimeUtil::GetDateTime(2214172799)), "2040-2-29 23:59:59");
    EXPECT_EQ(TQTimeUtil::FormatDate(TQTimeUtil::GetDateTime(-1)), "1969-12-31 23:59:59");
    using namespace std::chrono;
    EXPECT_EQ(TQTimeUtil::GetUnixTime(local_time<milliseconds>(milliseconds(1999))), 1);
    // Milliseconds are cut towards zero, so -1999 ms gives -1; rounding down would give -2.
    EXPECT_EQ(TQTimeUtil::GetUnixTime(local_time<milliseconds>(milliseconds(-1999))), -1);
}

// The whole text must match: a four-digit year, one or two digits for month, day and hour, exactly
// two for minutes and seconds, and no blanks around it. The date must also exist in the calendar.
TEST_F(MasterTimeUtil, ParsesExactlyTheMasterDataDateForm) {
    struct Case {
        const char* Text;
        std::optional<std::int64_t> Seconds;
    } Cases[] = {
        {"2019-4-1 0:00:00", 1554076800},
        {"2019-04-01 00:00:00", 1554076800},
        {"2040-2-29 23:59:59", 2214172799},  // after 2038, leap day
        {"9999-12-31 23:59:59", 253402300799},
        {"1970-1-1 0:00:00", 0},
        {"2019-2-29 0:00:00", std::nullopt},  // not a leap year
        {"2019-4-31 0:00:00", std::nullopt},
        {"2019-13-1 0:00:00", std::nullopt},
        {"2019-0-1 0:00:00", std::nullopt},
        {"2019-4-1 24:00:00", std::nullopt},
        {"2019-4-1 0:60:00", std::nullopt},
        {"2019-4-1 0:0:00", std::nullopt},  // minutes need two digits
        {"2019-4-1 0:00:0", std::nullopt},
        {"19-4-1 0:00:00", std::nullopt},
        {"2019-4-1", std::nullopt},
        {"2019-4-1 0:00:00 ", std::nullopt},
        {" 2019-4-1 0:00:00", std::nullopt},
        {"2019/4/1 0:00:00", std::nullopt},
        {"2019-4-1T0:00:00", std::nullopt},
        {"2019-004-1 0:00:00", std::nullopt},
        {"null", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& C : Cases) {
        auto Parsed = TQTimeUtil::ParseDate(C.Text);
        ASSERT_EQ(Parsed.has_value(), C.Seconds.has_value()) << C.Text;
        if (Parsed) {
            EXPECT_EQ(TQTimeUtil::GetUnixTime(*Parsed), *C.Seconds) << C.Text;
        }
    }
}

// The word "null" in lower case means no bound on that side; "NULL" is read as a broken date and
// hides the row. With an end one day after the start, second 86399 is inside and 86400 is outside,
// so adjoining windows neither overlap nor leave a gap.
TEST_F(MasterTimeUtil, AvailabilityWindowsIncludeTheStartAndExcludeTheEnd) {
    const std::int64_t Start = 1554076800;  // 2019-4-1 0:00:00
    struct Case {
        const char* StartDate;
        const char* EndDate;
        std::int64_t Now;
        bool Inside;
    } Cases[] = {
        {"null", "null", 0, true},
        {"null", "null", 4102444800, true},
        {"2019-4-1 0:00:00", "null", Start, true},
        {"2019-4-1 0:00:00", "null", Start - 1, false},
        {"null", "2019-4-1 0:00:00", Start, false},
        {"null", "2019-4-1 0:00:00", Start - 1, true},
        {"2019-4-1 0:00:00", "2019-4-2 0:00:00", Start + 86399, true},
        {"2019-4-1 0:00:00", "2019-4-2 0:00:00", Start + 86400, false},
        {"2040-1-1 0:00:00", "2040-12-31 0:00:00", 2214172799, true},  // 64-bit now
        {"2040-1-1 0:00:00", "null", Start, false},
        {"2019-4-1", "null", Start, false},  // a broken bound hides the row
        {"null", "someday", Start, false},
        {"NULL", "null", Start, false},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(TQTimeUtil::IsDurgingTerm(C.StartDate, C.EndDate, C.Now), C.Inside)
            << C.StartDate << " .. " << C.EndDate << " at " << C.Now;
        EXPECT_EQ(TQTimeUtil::IsDurgingTerm(C.StartDate, C.EndDate, TQTimeUtil::GetDateTime(C.Now)),
                  C.Inside);
    }
}

TEST_F(MasterTimeUtil, TheTwoArgumentWindowUsesTheGameClock) {
    // Nine hours are taken off because the call adds them back. The one-minute window below leaves
    // room for a slow run.
    ASSERT_TRUE(TQTimeUtil::InitDiffTimeFromServer(1554076800.0 - 32400));  // game clock: 2019-4-1 0:00:00
    EXPECT_TRUE(TQTimeUtil::IsDurgingTerm("2019-4-1 0:00:00", "2019-4-1 0:01:00"));
    EXPECT_FALSE(TQTimeUtil::IsDurgingTerm("2019-4-1 0:01:00", "null"));
    // One hour more puts the clock at about 1:00:00, past the window's end at 0:01:00.
    TQTimeUtil::AddDiffTimeFromServer(3600);
    EXPECT_FALSE(TQTimeUtil::IsDurgingTerm("2019-4-1 0:00:00", "2019-4-1 0:01:00"));
}

}  // namespace
