#pragma once
// Scripted touches for headless runs, read from a JSON file:
//
//   {"touches": [
//     {"frame": 10, "phase": "began",  "x": 320, "y": 400},
//     {"frame": 11, "phase": "moved",  "x": 330, "y": 420},
//     {"frame": 30, "phase": "ended",  "x": 330, "y": 420, "finger": 0}
//   ]}
//
// frame: the frame (1 = first) in whose input step the event applies; phase: "began", "moved",
// "stationary" (no event, allowed for readability), "ended" or "canceled"; x, y: screen pixels, origin
// bottom-left, y up; finger: 0..9, default 0. Entries may come in any order (they are sorted by frame,
// stable). Checked when read: JSON syntax, types and ranges, one event per finger per frame, a finger
// begins only when up, moves/ends only when down. Every error names the entry ("touches[3].phase").
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace lf {

struct ScriptedTouch {
    std::uint64_t Frame = 0;
    TouchPhase Phase = TouchPhase::Began;
    glm::vec2 Position{0.0f};
    int Finger = 0;
};

class ScriptedInput {
  public:
    // Parses the document; on failure returns false and sets `error` (without the file name).
    static bool Parse(const std::string& text, ScriptedInput& out, std::string& error);
    // Reads and parses a file; errors read "input file 'PATH': WHAT".
    static bool Load(const std::string& path, ScriptedInput& out, std::string& error);

    const std::vector<ScriptedTouch>& Touches() const { return touches_; }
    void Add(const ScriptedTouch& t);
    // Enqueues the events of `frame` into Input.
    void Feed(std::uint64_t frame) const;

  private:
    std::vector<ScriptedTouch> touches_;  // sorted by frame
};

}  // namespace lf
