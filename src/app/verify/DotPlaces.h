#pragma once
// The trivial lines of the verifier's dot check: a dot, 0.2 world units long, drawn in an empty place of
// the board, must not clear a stage. Finishing any line releases the pieces, so a stage that a dot clears
// is solved by releasing them, not by drawing.
//
// The places are the points of a square grid (its spacing in world units; lines through the board's centre
// (0, 0)) that lie on the visible board at least Margin inside its edges, not under the interface (the
// screen's buttons) nor under the footer banner strip the game shows at the bottom (the verifier's board
// shows no advertising, so its FooterBannerPixels of the 640 x 1136 reference are left out), and at least
// Clearance away from every shape of the built board (pieces,
// scenery, moving gimmicks where they are when the places are taken). The check draws a dot at up to
// `count` of them, spread over the board: the highest place first (nearest the centre on a tie), then
// each time the place farthest from those already taken (the earlier one in grid order on a tie: rows from
// the top, left to right). A count of 0 takes every place, in grid order.
#include <glm/glm.hpp>
#include <vector>

#include "platform/input/ScriptedInput.h"

namespace lf {
class Camera;
}

namespace dots {

constexpr float DefaultSpacing = 0.4f;
constexpr int DefaultCount = 12;
constexpr int MinPlaces = 12;       // a board with fewer empty places fails the check
constexpr float Clearance = 0.4f;   // world units from every shape
constexpr float Margin = 0.3f;      // world units inside the visible board's edges
constexpr float Length = 0.2f;      // of the dot
constexpr float FooterBannerPixels = 100.0f;  // of the 640 x 1136 reference screen
constexpr int DotFrame = 20;        // script frame on which the dot's touch begins
constexpr int Frames = 1200;        // the board must stay uncleared this long (20 s)

// The empty places of the board in the loaded scene, in grid order.
std::vector<glm::vec2> EmptyPlaces(const lf::Camera& camera, float spacing = DefaultSpacing);

// Up to `count` of `places`, spread as described above (0: all of them, as they are).
std::vector<glm::vec2> Spread(const std::vector<glm::vec2>& places, int count);

// The dot at `place`: touch down DotLength / 2 left of it, then moves through that point, the place and
// DotLength / 2 right of it on the next three frames, lifted on the frame after (five entries).
lf::ScriptedInput DotScript(glm::vec2 place, const lf::Camera& camera, int frame = DotFrame);

}  // namespace dots
