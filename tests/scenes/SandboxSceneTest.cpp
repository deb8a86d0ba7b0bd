// The sandbox scene (--scene Sandbox) through the game program: its board holds still, a stroke becomes a body, and
// the report counts what happened.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/RunProgram.h"

namespace {

using Json = nlohmann::ordered_json;
const std::string kProgram = LINEFUSE_BINARY_DIR "/linefuse";

Json RunSandbox(const std::vector<std::string>& extra) {
    lf::testing::ScratchDir dir;
    std::vector<std::string> args{"--headless", "--scene", "Sandbox", "--data-dir", dir.Path() + "/data"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto r = lf::testing::RunProgram(kProgram, args);
    EXPECT_EQ(r.ExitCode, 0) << r.Err;
    return r.Out.empty() ? Json() : Json::parse(r.Out);
}

TEST(SandboxScene, ItsBoardHoldsStillUntouched) {
    // Four seconds without input: no piece may roll into its partner or off the board by itself.
    Json j = RunSandbox({"--frames", "240"});
    EXPECT_EQ(j["scene"], "Sandbox");
    EXPECT_EQ(j["sandboxLines"], 0);
    EXPECT_EQ(j["sandboxFused"], 0);
    EXPECT_EQ(j["sandboxCleared"], 0);
}

TEST(SandboxScene, AStrokeBecomesABodyAndATapDoesNot) {
    lf::testing::ScratchDir dir;
    const std::string input = dir.Write("stroke.json", R"({"touches":[
      {"frame": 30, "phase": "began", "x": 80, "y": 560},
      {"frame": 32, "phase": "moved", "x": 140, "y": 530},
      {"frame": 34, "phase": "moved", "x": 200, "y": 500},
      {"frame": 36, "phase": "moved", "x": 260, "y": 470},
      {"frame": 40, "phase": "ended", "x": 260, "y": 470},
      {"frame": 80, "phase": "began", "x": 500, "y": 300},
      {"frame": 81, "phase": "ended", "x": 500, "y": 300}
    ]})");
    Json j = RunSandbox({"--frames", "160", "--input", input});
    EXPECT_EQ(j["sandboxLines"], 1);
}

}  // namespace
