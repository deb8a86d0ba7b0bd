// The attribution stand-in and the event log shared with the social stand-in: one JSON line per call.
#include "platform/sdk/Attribution.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/io/IoTestSupport.h"
#include "platform/io/Paths.h"
#include "platform/sdk/AttributionEventLog.h"

namespace {

using lf::sdk::Attribution;
using lf::sdk::AttributionEventLog;

// Drives the static Attribution calls and judges them by the log file they leave on disk, read
// back here as one JSON value per line. The fixture points the data folder at a temporary one,
// clears the session state and gives the log a clock that the tests move by hand. Those settings
// outlive a single test, so teardown undoes them in reverse order, and the clock lambda, which
// points into the fixture, goes first.
std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& File) {
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(File);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}

class AttributionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        lf::io::Paths::SetDataDir(Dir.Path());
        Attribution::ResetForTests();
        AttributionEventLog::SetClock([this] { return Clock; });
    }
    void TearDown() override {
        AttributionEventLog::SetClock({});
        Attribution::ResetForTests();
        lf::io::Paths::SetDataDir({});
    }
    lf::io::test::TempFolder Dir;
    std::int64_t Clock = 1'700'000'000;
};

TEST_F(AttributionTest, EventsAreAppendedAsOneJsonLineEachWithParametersInOrderAndTheClock) {
    Attribution::SendEvent("StageClear", {{"param", "5"}, {"extra", "a\"b\nc"}});
    // The clock is read again for each event, so the second line carries 1700000000 + 30 =
    // 1700000030.
    Clock += 30;
    Attribution::SendEvent("LaunchApp", {});

    EXPECT_EQ(AttributionEventLog::FilePath(), Dir / "events.jsonl");
    const auto lines = ReadLines(AttributionEventLog::FilePath());
    ASSERT_EQ(lines.size(), 2u);
    // ordered_json keeps the keys as they stand in the file, so this also pins their order; plain
    // json would sort "extra" before "param". The line break inside the value has to stay escaped,
    // or ReadLines would see one event as two lines.
    EXPECT_EQ(
        lines[0].dump(),
        R"({"sdk":"attribution","name":"StageClear","parameters":{"param":"5","extra":"a\"b\nc"},"time":1700000000})");
    EXPECT_EQ(lines[1]["name"], "LaunchApp");
    EXPECT_TRUE(lines[1]["parameters"].is_object());
    EXPECT_TRUE(lines[1]["parameters"].empty());
    EXPECT_EQ(lines[1]["time"], 1'700'000'030);
}

TEST_F(AttributionTest, SessionsStartAndEndOnceEachAndInitialisationHappensOnce) {
    Attribution::Initialize();
    Attribution::Initialize();
    EXPECT_TRUE(Attribution::IsInitialized());
    Attribution::StartSession();
    Attribution::StartSession();
    EXPECT_TRUE(Attribution::IsSessionActive());
    Attribution::EndSession();
    Attribution::EndSession();
    EXPECT_FALSE(Attribution::IsSessionActive());

    std::vector<std::string> names;
    for (const auto& line : ReadLines(AttributionEventLog::FilePath())) names.push_back(line["name"]);
    // Six calls leave three lines: each repeated call finds its work already done and logs
    // nothing.
    EXPECT_EQ(names, (std::vector<std::string>{"initialize", "session_start", "session_end"}));
}

TEST_F(AttributionTest, AnUnwritableFolderCostsTheLineOnly) {
    // A file where the data folder should be: nothing can be appended.
    const auto blocked = Dir / "blocked";
    // The unnamed stream closes at the end of the statement, so "blocked" is a regular file before
    // it becomes the data folder.
    std::ofstream(blocked) << "x";
    lf::io::Paths::SetDataDir(blocked);
    Attribution::SendEvent("Lost", {});
    lf::io::Paths::SetDataDir(Dir.Path());
    Attribution::SendEvent("Kept", {});

    const auto lines = ReadLines(AttributionEventLog::FilePath());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["name"], "Kept");
}

}  // namespace
