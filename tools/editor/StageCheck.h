#pragma once
// The check of a play-test that cleared, before its lines are kept as the stage's solution: the content
// verifier's whole proof (a dot in each of the board's empty places, the lines drawn late, three times
// slower, and moved with shifted starts) run on the stage as it is in the editor with the play-test's
// touches as its solution. It runs in the game program beside the editor (`linefuse --headless
// --verify-content` over a scratch content folder that holds this one stage, with the parameters and
// colours of the stage's own content folder and its level and stage number, so the moved trials are the
// verifier's own), in the background, and reads back the verifier's JSON report (--verify-report).
//
//   StageCheck check;
//   if (!check.Start(document, solution, context, error)) ...
//   each frame: if (check.Poll()) { check.Passed(), check.Problems(), check.Cases() }
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include "platform/io/Json.h"
#include <string>
#include <vector>

#include "platform/input/ScriptedInput.h"

namespace lf {
class Camera;
}

namespace editor {

struct StageContext;

// One way the stage failed the check, as the board can show it again.
struct CheckCase {
    enum class Kind { Dot, Late, Slow, Moved, NoTouch };
    Kind What = Kind::Dot;
    glm::vec2 Place{0.0f};  // a dot: where
    int Frames = 0;         // a dot: the frame of its clear; a late play: its delay
    int Trial = 0;          // a moved trial, from 1
    std::string Text;       // for the panel
};

class StageCheck {
  public:
    StageCheck() = default;
    StageCheck(const StageCheck&) = delete;
    StageCheck& operator=(const StageCheck&) = delete;
    ~StageCheck();  // stops a check still running and removes its folder

    // Starts the check; false with the reason when it could not be started (no game program beside the
    // editor, a scratch folder that cannot be written, a solution that is not a touch script).
    bool Start(const std::string& Document, const lf::Json& Solution, const StageContext& Context,
               std::string& Error);
    // Stops a check still running and forgets the last one.
    void Reset();
    // Whether the check has finished (Wait: waits for it). Reading the report happens here.
    bool Poll(bool Wait = false);
    bool Running() const { return pid_ > 0; }
    bool Finished() const { return finished_; }
    bool Passed() const { return finished_ && passed_; }
    // The verifier's words for what failed, or why the check could not be made.
    const std::vector<std::string>& Problems() const { return problems_; }
    // The failing cases the board can replay, dots first.
    const std::vector<CheckCase>& Cases() const { return cases_; }
    int StageId() const { return stageId_; }

    // The touches of a failing case in the game's screen pixels (as the verifier plays them), from the
    // play-test's solution; a dot needs the in-game camera.
    lf::ScriptedInput CaseScript(const CheckCase& Case, const lf::Camera& Camera) const;

    // The game program the check runs: `linefuse` in this program's folder.
    static std::filesystem::path GameProgram();

  private:
    void ReadReport(int ExitStatus);
    void Clean();

    pid_t pid_ = -1;
    std::filesystem::path dir_;
    bool finished_ = false, passed_ = false;
    std::vector<std::string> problems_;
    std::vector<CheckCase> cases_;
    lf::ScriptedInput solution_;
    std::uint64_t seed_ = 1;
    int stageId_ = 1;
};

}  // namespace editor
