// The verifier's command line: stage lists, jobs, time limit and seed, as the program hands them over.
#include <gtest/gtest.h>

#include "app/verify/ContentVerifier.h"
#include "platform/app/Options.h"

namespace {

TEST(VerifyOptionsTest, StageListsJobsTimeLimitAndSeedReachTheVerifier) {
    // The list mixes single numbers, a true range and a range of one stage, and 2.5 shows that the
    // time limit may have a fraction.
    auto r =
        lf::app::ParseOptions({"--headless", "--verify-content", "content/", "--verify-stages",
                               "3,5,10-14,7-7", "--jobs", "4", "--verify-time-limit", "2.5", "--seed", "9"});
    ASSERT_TRUE(r.Ok()) << r.Error;
    const verify::VerifyOptions v = verify::FromProgramOptions(r.Values);
    EXPECT_EQ(v.Content, "content/");
    // A single number becomes a range with equal ends, so 3 gives {3, 3} just as 7-7 gives {7, 7}.
    // The ranges keep the order of the list: 7 stays behind 10-14.
    const std::vector<std::pair<int, int>> ranges{{3, 3}, {5, 5}, {10, 14}, {7, 7}};
    EXPECT_EQ(v.Stages, ranges);
    EXPECT_EQ(v.Jobs, 4);
    EXPECT_DOUBLE_EQ(v.TimeLimitSeconds, 2.5);
    EXPECT_EQ(v.Seed, 9u);

    r = lf::app::ParseOptions({"--verify-content", "c"});
    ASSERT_TRUE(r.Ok()) << r.Error;
    const verify::VerifyOptions d = verify::FromProgramOptions(r.Values);
    EXPECT_TRUE(d.Stages.empty());
    EXPECT_EQ(d.Jobs, 0);  // the verifier picks the number of cores
    EXPECT_EQ(d.Seed, verify::kDefaultSeed);
}

TEST(VerifyOptionsTest, BadValuesAreRefused) {
    // Equal ends are accepted above (7-7), but a falling range such as 9-3 is not, nor is an empty
    // item before or after a comma.
    for (const char* list : {"", "0", "3,", ",3", "a", "4-", "-4", "9-3", "1-2-3", "1000001"}) {
        const auto r = lf::app::ParseOptions({"--verify-stages", list});
        EXPECT_FALSE(r.Ok()) << "'" << list << "'";
        EXPECT_NE(r.Error.find("--verify-stages: expected stage numbers"), std::string::npos) << r.Error;
    }
    // An explicit 0 is refused although Jobs is 0 when the option is left out.
    for (const char* jobs : {"0", "257", "x"})
        EXPECT_FALSE(lf::app::ParseOptions({"--jobs", jobs}).Ok()) << jobs;
    // Standard number parsing accepts "inf", so being positive is not enough: the limit must also
    // be finite.
    for (const char* limit : {"0", "-1", "inf", "x"})
        EXPECT_FALSE(lf::app::ParseOptions({"--verify-time-limit", limit}).Ok()) << limit;
}

}  // namespace
