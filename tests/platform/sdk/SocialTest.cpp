// The social-platform stand-in: initialisation completes on the main thread later; events before it are
// dropped, events after it are recorded in events.jsonl.
#include "platform/sdk/Social.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/io/IoTestSupport.h"
#include "platform/io/Paths.h"
#include "platform/sdk/AttributionEventLog.h"
#include "support/EngineTest.h"

namespace {

using lf::sdk::Social;

// Checks Social through the file it writes. The fixture points the data directory at a temporary
// folder and fixes the event clock at 42; a test then calls Initialize, steps frames so that it
// can complete, logs events and parses events.jsonl back line by line. Social's state, the clock
// and the data directory are shared statics, so SetUp sets all three for each test and TearDown
// puts them back.
std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& File) {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(File);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

class SocialTest : public lf::testing::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        lf::io::Paths::SetDataDir(Dir.Path());
        Social::ResetForTests();
        lf::sdk::AttributionEventLog::SetClock([] { return std::int64_t{42}; });
    }
    void TearDown() override {
        Social::ResetForTests();
        lf::sdk::AttributionEventLog::SetClock({});
        lf::io::Paths::SetDataDir({});
        EngineTest::TearDown();
    }
    // As a member this outlives TearDown, so the data directory has stopped pointing at the folder
    // by the time it is destroyed.
    lf::io::test::TempFolder Dir;
};

TEST_F(SocialTest, InitialisationCompletesAtTheNextFrameAndRunsTheCallbackOnce) {
    int completed = 0;
    Social::Initialize([&] { ++completed; }, [](bool) {});
    EXPECT_FALSE(Social::IsInitialized());
    EXPECT_EQ(completed, 0);

    Step(1);
    EXPECT_TRUE(Social::IsInitialized());
    EXPECT_EQ(completed, 1);

    // Asking again once started only replaces the callbacks; nothing completes a second time.
    Social::Initialize([&] { completed += 10; }, [](bool) {});
    // Two frames give a wrongly queued second completion time to run; it would make the count 11.
    Step(2);
    EXPECT_EQ(completed, 1);
}

TEST_F(SocialTest, EventsBeforeInitialisationAreDroppedAndLaterOnesRecorded) {
    Social::ActivateApp();
    Social::LogAppEvent(Social::EventCompletedTutorial, std::nullopt, {{Social::ParameterSuccess, "1"}});
    EXPECT_FALSE(std::filesystem::exists(Dir / "events.jsonl"));

    // The callback itself logs an event, so Social must already count as initialised when it runs;
    // otherwise activate_app would be dropped and only three lines would follow.
    Social::Initialize([] { Social::ActivateApp(); }, {});
    Step(1);
    Social::LogAppEvent(Social::EventCompletedTutorial, std::nullopt,
                        {{Social::ParameterContentId, "ShowHint"},
                         {Social::ParameterDescription, "ShowHint"},
                         {Social::ParameterSuccess, "12"}});
    Social::LogAppEvent("purchase", 2.5f, {});

    const auto lines = ReadLines(Dir / "events.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["name"], "initialize");
    EXPECT_EQ(lines[1]["name"], "activate_app");  // from the completion callback
    // Comparing the dumped text also fixes the key order, which ordered_json keeps from the file,
    // and shows that the parameter "12" stays a string while the time is a number.
    EXPECT_EQ(
        lines[2].dump(),
        R"({"sdk":"social","name":"completed_tutorial","parameters":{"content_id":"ShowHint","description":"ShowHint","success":"12"},"time":42})");
    EXPECT_FALSE(lines[2].contains("value"));
    // 2.5 is exact in binary, so the float survives the trip through text and an equality check is
    // enough.
    EXPECT_EQ(lines[3]["value"], 2.5);
}

TEST_F(SocialTest, AResetDropsAPendingInitialisation) {
    bool completed = false;
    Social::Initialize([&] { completed = true; }, {});
    Social::ResetForTests();
    Step(2);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(Social::IsInitialized());
}

}  // namespace
