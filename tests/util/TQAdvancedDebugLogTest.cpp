/*
 * Captures standard error and compares the exact lines the logger writes, first with logging on
 * and then off. The switch is shared by the process, so the test turns it on again at the end for
 * those that follow.
 */
#include "util/TQAdvancedDebugLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Printable {
    int id;
};
// Being streamable is what lets the logger print the value; Opaque has no such operator and comes
// out as "(object)".
std::ostream& operator<<(std::ostream& out, const Printable& p) {
    return out << "Printable#" << p.id;
}
struct Opaque {};

TEST(TQAdvancedDebugLog, WritesOneLinePerCallWithItsLevelWhileSwitchedOn) {
    TQAdvancedDebugLog::SetLogEnabled(true);
    testing::internal::CaptureStderr();
    TQAdvancedDebugLog::Log("hello");
    TQAdvancedDebugLog::LogWarning(std::string("careful"));
    // The second argument follows the message in square brackets.
    TQAdvancedDebugLog::LogError("broken", Printable{7});
    TQAdvancedDebugLog::DBLog("query failed: 1");
    TQAdvancedDebugLog::Log(42);
    TQAdvancedDebugLog::LogWarning(Opaque{});
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "[Log] hello\n[Warning] careful\n[Error] broken [Printable#7]\n[Log] query failed: 1\n[Log] 42\n"
        "[Warning] (object)\n");

    TQAdvancedDebugLog::SetLogEnabled(false);
    testing::internal::CaptureStderr();
    TQAdvancedDebugLog::Log("hidden");
    TQAdvancedDebugLog::LogError("hidden", Printable{1});
    TQAdvancedDebugLog::DBLog(3.5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(TQAdvancedDebugLog::IsLogEnabled());
    TQAdvancedDebugLog::SetLogEnabled(true);
}

}  // namespace
