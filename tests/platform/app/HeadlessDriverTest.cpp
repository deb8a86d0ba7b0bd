// The headless driver, in-process and through the game program.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/app/HeadlessDriver.h"
#include "platform/app/HeadlessReport.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "scenes/DemoScene.h"
#include "support/RunProgram.h"

namespace {

using Json = nlohmann::ordered_json;
// The path is joined by literal concatenation, so LINEFUSE_BINARY_DIR must be defined as a quoted
// string.
const std::string kProgram = LINEFUSE_BINARY_DIR "/linefuse";

// Two separate presses, on frames 10 to 20 and 40 to 41, the second with an explicit finger
// number. The in-process test and the program test share this script and both expect a press count
// of 2.
const char* kTwoPresses = R"({"touches":[
  {"frame": 10, "phase": "began", "x": 320, "y": 400},
  {"frame": 12, "phase": "moved", "x": 330, "y": 420},
  {"frame": 20, "phase": "ended", "x": 330, "y": 420},
  {"frame": 40, "phase": "began", "x": 100, "y": 100, "finger": 1},
  {"frame": 41, "phase": "ended", "x": 100, "y": 100, "finger": 1}
]})";

TEST(HeadlessDriver, InProcessRunWithScriptedTouchesReportsOneLine) {
    DemoScene::Register();
    lf::ScriptedInput input;
    std::string error;
    ASSERT_TRUE(lf::ScriptedInput::Parse(kTwoPresses, input, error)) << error;
    lf::app::HeadlessConfig cfg;
    cfg.Input = input;
    lf::app::HeadlessDriver driver(cfg);
    ASSERT_TRUE(driver.Start("Demo"));
    // Frame 15 falls between the move on frame 12 and the release on frame 20, so the pointer is
    // still held at its last position when it is read.
    driver.Step(15);
    lf::SceneObject* pointer = driver.Find("Pointer");
    ASSERT_NE(pointer, nullptr);
    // Held at (330, 420) screen pixels: (0.1, -1.48) world units from the centre of 640 x 1136.
    EXPECT_NEAR(pointer->GetTransform().Position().x, 0.1f, 1e-4f);
    // Screen y grows upwards here: 420 is 148 pixels below the middle of 1136 (568), and at 100
    // pixels per unit that is -1.48.
    EXPECT_NEAR(pointer->GetTransform().Position().y, -1.48f, 1e-4f);
    // The report counts the frames already stepped as well: 15 + 105 = 120, which is two seconds
    // at 60 frames a second.
    const std::string line = driver.Run(105);
    // Run returns the report without a line break; the newline that the program test finds at the
    // end of the output is added outside of it.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    Json j = Json::parse(line);
    EXPECT_EQ(j["frames"], 120);
    EXPECT_EQ(j["scenesLoaded"], Json::array({"Demo"}));
    EXPECT_EQ(j["scene"], "Demo");
    EXPECT_EQ(j["demoPresses"], 2);
    EXPECT_EQ(j["demoSeconds"], 2);
    // This relies on Json being the ordered variant, which keeps members in the order of the text.
    // The default nlohmann type sorts its keys, and begin() would then say nothing about the
    // printed order.
    EXPECT_EQ(j.begin().key(), "frames");     // fixed members first
    EXPECT_TRUE(driver.GetApp().IsPaused());  // the end of a run is a quit
}

// A refused scene leaves the driver usable: it can still step, and Run(0) still returns a report
// that parses.
TEST(HeadlessDriver, StartRefusesAnUnknownScene) {
    lf::app::HeadlessDriver driver;
    EXPECT_FALSE(driver.Start("NoSuchScene"));
    driver.Step(2);
    EXPECT_EQ(Json::parse(driver.Run(0))["scene"], "");
}

TEST(GameProgram, HeadlessRunPrintsExactlyOneJsonLineAndExitsZero) {
    lf::testing::ScratchDir dir;
    const std::string input = dir.Write("touches.json", kTwoPresses);
    auto r = lf::testing::RunProgram(kProgram, {"--headless", "--scene", "Demo", "--frames", "120", "--input",
                                                input, "--data-dir", dir.Path() + "/data"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    ASSERT_FALSE(r.Out.empty());
    EXPECT_EQ(r.Out.back(), '\n');
    // The first newline is also the last character, so nothing else, such as a log line, went to
    // stdout before or after the report.
    EXPECT_EQ(r.Out.find('\n'), r.Out.size() - 1);  // one line
    Json j = Json::parse(r.Out);
    EXPECT_EQ(j["frames"], 120);
    EXPECT_EQ(j["scenesLoaded"], Json::array({"Demo"}));
    EXPECT_EQ(j["scene"], "Demo");
    EXPECT_EQ(j["demoPresses"], 2);
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "/data"));  // created when missing
}

// If --dt were ignored, 8 frames at the usual 60 a second would last about 0.13 s and the
// heartbeat would not fire at all.
TEST(GameProgram, FrameTimeAndSizeOptionsReachTheLoop) {
    lf::testing::ScratchDir dir;
    // 0.25 s frames: 8 frames = 2 s, so the demo's once-a-second heartbeat has fired twice.
    auto r = lf::testing::RunProgram(kProgram, {"--headless", "--scene", "Demo", "--frames", "8", "--dt",
                                                "0.25", "--size", "320x568", "--data-dir", dir.Path()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(Json::parse(r.Out)["demoSeconds"], 2);
}

TEST(GameProgram, MalformedInputFileIsACleanErrorWithExitCode2) {
    lf::testing::ScratchDir dir;
    struct Case {
        const char* Name;
        const char* Text;  // nullptr: the file does not exist
        const char* Says;
    };
    // The cases go from the outside in: reading the file, JSON syntax, the top-level type, single
    // fields, then the order of events. Frame numbers start at 1, so 0 is refused; the string "1"
    // is not converted to a number; and an "ended" needs an earlier "began".
    const Case cases[] = {
        {"missing.json", nullptr, "cannot be read"},
        {"syntax.json", R"({"touches": [ {"frame": 1, )", "not valid JSON"},
        {"array.json", R"([1, 2])", "must be an object"},
        {"phase.json", R"({"touches":[{"frame":1,"phase":"tap","x":1,"y":2}]})", "touches[0].phase"},
        {"frame.json", R"({"touches":[{"frame":0,"phase":"began","x":1,"y":2}]})", "touches[0].frame"},
        {"coordinate.json", R"({"touches":[{"frame":1,"phase":"began","x":"1","y":2}]})", "touches[0].x"},
        {"sequence.json", R"({"touches":[{"frame":3,"phase":"ended","x":1,"y":2}]})", "is not down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without text no file is written, and the path only names where one would have been, so
        // the program meets a file that does not exist.
        const std::string path = c.Text ? dir.Write(c.Name, c.Text) : dir.Path() + "/" + c.Name;
        auto r = lf::testing::RunProgram(
            kProgram, {"--headless", "--frames", "10", "--input", path, "--data-dir", dir.Path()});
        EXPECT_EQ(r.ExitCode, 2);
        // Stdout has to stay empty on failure, so that whoever parses the report never reads an
        // error message as one.
        EXPECT_TRUE(r.Out.empty()) << r.Out;
        EXPECT_NE(r.Err.find(path), std::string::npos) << r.Err;
        EXPECT_NE(r.Err.find(c.Says), std::string::npos) << r.Err;
    }
}

// Requested help goes to stdout with exit code 0, whereas a wrong option puts the usage on stderr
// with exit code 2 and leaves stdout empty.
TEST(GameProgram, HelpAndBadOptions) {
    auto help = lf::testing::RunProgram(kProgram, {"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_NE(help.Out.find("--headless"), std::string::npos);
    auto bad = lf::testing::RunProgram(kProgram, {"--frobnicate"});
    EXPECT_EQ(bad.ExitCode, 2);
    EXPECT_NE(bad.Err.find("unknown option '--frobnicate'"), std::string::npos);
    EXPECT_NE(bad.Err.find("usage:"), std::string::npos);
    EXPECT_TRUE(bad.Out.empty());
    // The option itself is well formed and only the scene name is unknown, yet the exit code is
    // the same 2 as for a bad option, and the message repeats the name.
    auto scene = lf::testing::RunProgram(
        kProgram, {"--headless", "--scene", "Nowhere", "--data-dir", ::testing::TempDir()});
    EXPECT_EQ(scene.ExitCode, 2);
    EXPECT_NE(scene.Err.find("Nowhere"), std::string::npos);
}

// No --data-dir is passed, so the folder must come from the environment variable set for the child
// process: a "linefuse" directory below XDG_DATA_HOME, which the run creates itself.
TEST(GameProgram, DataDirDefaultsUnderXdgDataHome) {
    lf::testing::ScratchDir dir;
    auto r =
        lf::testing::RunProgram(kProgram, {"--headless", "--frames", "1"}, "XDG_DATA_HOME=" + dir.Path());
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "/linefuse"));
}

}  // namespace
