#pragma once
// Hint drawings made from a stage's recorded solution: the lines the solution draws, as straight Line
// hints that show the player where to draw.
//
// A solution is a scripted-touch document ({"touches": [{"frame", "phase", "x", "y", "finger"?}]}, see
// ScriptedInput), in pixels of the game's portrait screen (640 x 1136, origin bottom-left, y up). The
// strokes are what the game draws from it: the primary pointer from a press to its release (a finger
// that goes down while another is down draws nothing), every touch point on the way. Screen points
// become world points through the in-game camera (100 pixels per unit, the screen centre at the origin).
// Each stroke is simplified (Douglas-Peucker: points within the tolerance of a straight piece are
// dropped, so a corner stays) into a few straight pieces, and each piece becomes one Line hint: position
// = the piece's centre (z 0), rotation z = its angle in degrees (-180..180, counter-clockwise from +x),
// scale 1, white, parameter 0 = its length, parameter 1 = the line thickness, no tag. Pieces shorter
// than MinPieceLength are left out. Positions, lengths and angles are rounded to 4 decimals (angles to
// 2), so the written document stays readable.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include "platform/io/Json.h"

#include "data/stage/ObjectVO.h"

class HintsFromSolution {
  public:
    static constexpr float ScreenWidth = 640.0f;
    static constexpr float ScreenHeight = 1136.0f;
    static constexpr float PixelsPerUnit = 100.0f;
    // Simplification tolerance and the thickness of the drawn line, in world units.
    static constexpr float DefaultTolerance = 0.05f;
    static constexpr float DefaultThickness = 0.1f;
    static constexpr float MinPieceLength = 0.01f;

    using Stroke = std::vector<glm::vec2>;

    // Screen pixels of the game's screen to world units.
    static glm::vec2 ScreenToWorld(glm::vec2 Pixels);

    // The strokes of a solution text in world units, in the order they begin. False, with the reason in
    // Error, when the text is not a readable touch script.
    static bool Strokes(const std::string& SolutionText, std::vector<Stroke>& Out, std::string& Error);

    // Douglas-Peucker simplification of a polyline (consecutive equal points merged first): the first
    // and last points always stay.
    static Stroke Simplify(const Stroke& Points, float Tolerance = DefaultTolerance);

    // One Line hint record for the straight piece From..To.
    static ObjectVO LineHint(glm::vec2 From, glm::vec2 To, float Thickness = DefaultThickness);

    // The hint records of the strokes: every stroke simplified, one record per remaining piece, in
    // stroke order.
    static std::vector<ObjectVO> Hints(const std::vector<Stroke>& Strokes, float Thickness = DefaultThickness,
                                       float Tolerance = DefaultTolerance);

    // Strokes + Hints from a solution text; false with the reason when it cannot be read or draws no
    // line.
    static bool FromSolutionText(const std::string& SolutionText, std::vector<ObjectVO>& Out,
                                 std::string& Error, float Thickness = DefaultThickness,
                                 float Tolerance = DefaultTolerance);

    // Replaces the "hints" list of a document (an object) by the records, written with ObjectVOToJson.
    static void ReplaceHints(lf::Json& Document, const std::vector<ObjectVO>& Hints);
};
