#pragma once
// A small content folder for the verifier's tests, written into a fresh temporary folder:
//   stage 1  a ramp: one line under the upper piece rolls it onto the other; a sound recorded solution
//   stage 2  the same board; its "solution" is a short line in an empty corner, which clears nothing
//   stage 3  a board without pieces (it clears at once, with no touches) and no solution
//   stage 4  a row whose document is missing
//   stage 5  one ball right above the other: any line at all releases it onto its partner, so the short
//            line of stage 2 "solves" it, and so does a dot anywhere
//   stage 6  the ramp, its sound solution drawn only at the last moment (late or slow, the clear comes
//            after the 2400 frames)
// The parameter and level-colour tables are the repository's own, so a stage plays as in the game.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/io/Json.h"
#include <string>

namespace verify_test {

namespace fs = std::filesystem;
using Json = lf::Json;

inline std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// One document entry: position, size and tag (rotation 0).
inline Json Entry(double x, double y, double sx, double sy, const char* tag, const char* color) {
    auto xyz = [](double a, double b, double c) {
        return Json{{"x", Number(a)}, {"y", Number(b)}, {"z", Number(c)}};
    };
    return Json{{"id", "1"},
                {"inspector",
                 {{"position", xyz(x, y, 0)},
                  {"rotation", xyz(0, 0, 0)},
                  {"scale", xyz(sx, sy, 1)},
                  {"color", color},
                  {"tag", tag}}},
                {"parameter", Json::object()}};
}

inline Json RampDocument() {
    Json doc;
    doc["colors"] = Json::array({Entry(-0.15, 1.6, 0.45, 0.45, "Ball1", "FFFFFF"),
                                 Entry(1.95, -0.75, 0.45, 0.45, "Ball1", "FFFFFF")});
    doc["gimmicks"] = Json::array(
        {Entry(-2.05, -0.15, 1.9, 0.3, "Wall", "5B6B7A"), Entry(1.55, -1.125, 1.5, 0.3, "Wall", "5B6B7A"),
         Entry(2.4, -0.6, 0.2, 0.75, "Wall", "5B6B7A"), Entry(0, -4.6, 6.2, 0.4, "Wall", "5B6B7A")});
    return doc;
}

// A stroke through screen points (pixels), one point per frame from `frame` on, as the editor records it.
inline Json Stroke(int frame, std::initializer_list<std::pair<double, double>> points) {
    Json touches = Json::array();
    const auto first = *points.begin();
    touches.push_back({{"frame", frame}, {"phase", "began"}, {"x", first.first}, {"y", first.second}});
    std::pair<double, double> last = first;
    for (const auto& p : points) {
        touches.push_back({{"frame", ++frame}, {"phase", "moved"}, {"x", p.first}, {"y", p.second}});
        last = p;
    }
    touches.push_back({{"frame", ++frame}, {"phase", "ended"}, {"x", last.first}, {"y", last.second}});
    return Json{{"touches", touches}};
}

// The ramp's solution: a line from under the upper piece down to the shelf of the lower one.
inline Json RampSolution() {
    return Stroke(
        20, {{127.1, 608.9}, {130.0, 608.0}, {208.8, 583.0}, {287.5, 558.0}, {366.2, 533.0}, {445.0, 508.0}});
}

// A short line in the lower-left corner, far from both pieces.
inline Json UselessSolution() {
    return Stroke(20, {{60.0, 200.0}, {80.0, 200.0}, {100.0, 200.0}});
}

// One ball held right above the other on a floor.
inline Json ReleaseDocument() {
    Json doc;
    doc["colors"] = Json::array({Entry(0.6, 1.0, 0.45, 0.45, "Ball1", "FFFFFF"),
                                 Entry(0.6, -1.2, 0.45, 0.45, "Ball1", "FFFFFF")});
    doc["gimmicks"] = Json::array({Entry(0.6, -1.6, 1.6, 0.3, "Wall", "5B6B7A")});
    return doc;
}

// The frame on which the ramp's line is drawn in stage 6: its clear comes about 130 frames later, just
// within the 2400 frames; 15 frames later, or slower, it does not.
constexpr int kLastMomentFrame = 2262;

inline Json LastMomentSolution() {
    return Stroke(kLastMomentFrame,
                  {{127.1, 608.9}, {130.0, 608.0}, {208.8, 583.0}, {287.5, 558.0}, {366.2, 533.0}, {445.0, 508.0}});
}

inline void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Json StageRow(int stage, int jsonId) {
    return Json{{"id", stage},
                {"level", 1},
                {"stage_id", stage},
                {"json_id", jsonId},
                {"is_hint_mode", true},
                {"start_date", "null"},
                {"end_date", "null"},
                {"version_ios", "null"},
                {"version_android", "null"}};
}

inline void WriteFixture(const fs::path& root) {
    const fs::path repo = fs::path(LINEFUSE_SOURCE_DIR) / "content" / "tables";
    fs::create_directories(root / "tables");
    fs::copy_file(repo / "parameter.json", root / "tables" / "parameter.json");
    fs::copy_file(repo / "stage_color.json", root / "tables" / "stage_color.json");
    Json stages{{"rows", Json::array({StageRow(1, 1), StageRow(2, 2), StageRow(3, 3), StageRow(4, 4),
                                      StageRow(5, 5), StageRow(6, 6)})}};
    WriteText(root / "tables" / "stage.json", stages.dump(2));
    WriteText(root / "stages" / "0001.json", RampDocument().dump(2));
    WriteText(root / "stages" / "0002.json", RampDocument().dump(2));
    WriteText(root / "stages" / "0003.json", "{}");
    WriteText(root / "solutions" / "0001.json", RampSolution().dump());
    WriteText(root / "solutions" / "0002.json", UselessSolution().dump());
    WriteText(root / "stages" / "0005.json", ReleaseDocument().dump(2));
    WriteText(root / "solutions" / "0005.json", UselessSolution().dump());
    WriteText(root / "stages" / "0006.json", RampDocument().dump(2));
    WriteText(root / "solutions" / "0006.json", LastMomentSolution().dump());
}

}  // namespace verify_test
