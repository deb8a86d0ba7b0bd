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
//
// On a stage about timing (one with a moving block, a hook conveyor or a belt conveyor: StageRhythm) the
// hints also say when to draw (TimedHints): every piece of a stroke carries three more parameters, the
// moment of its stroke in the solution. Parameter 2 is seconds, parameter 3 the number of the player's
// finished lines they count from (0: from the stage's start), parameter 4 a period in seconds after
// which the moment comes again (0: once). Stroke 1 counts from the start when the stage has a moving
// block or a hook (they run from the start; the pieces wait for the first line), every later stroke
// from the finish of the one before it (that line set the pieces going); the first stroke of a stage
// whose only moving gimmicks are belts has no moment (the belts move nothing before the first line).
// The period is the moving blocks' and hooks' common cycle when they share one (within 1 %), else 0.
// In the game the hint shows the moment (HintTimer): faint before it, bright and pulsing from
// WindowBefore before it to WindowAfter after it (the verifier proves that window), as usual after.
#include <optional>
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

    // The window round a stroke's moment that the verifier proves: started up to 0.25 s early or 1 s late
    // the solution still clears.
    static constexpr float WindowBefore = 0.25f;
    static constexpr float WindowAfter = 1.0f;
    static constexpr float FramesPerSecond = 60.0f;

    using Stroke = std::vector<glm::vec2>;

    // A stroke's frames in its solution: the press and the release of the primary pointer.
    struct StrokeFrames {
        int Begin = 0;
        int End = 0;
    };
    // When a stroke is to be drawn (parameters 2..4 of its hint pieces, above).
    struct Moment {
        float Seconds = 0.0f;
        int AfterLines = 0;
        float Period = 0.0f;
    };
    // What a stage's moving gimmicks say about timing.
    struct Rhythm {
        bool Timed = false;     // a moving block, a hook conveyor or a belt conveyor
        bool FromStart = false;  // a moving block or a hook: they run before the first line
        float Period = 0.0f;     // their common cycle in seconds, 0 when none
    };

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

    // The stroke frames of a solution text, in the order the strokes begin (the strokes of Strokes).
    static bool Frames(const std::string& SolutionText, std::vector<StrokeFrames>& Out, std::string& Error);
    // The rhythm of a stage from its gimmick records.
    static Rhythm StageRhythm(const std::vector<ObjectVO>& Gimmicks);
    // The moments of the strokes on a stage of that rhythm (nullopt: a stroke without one).
    static std::vector<std::optional<Moment>> Moments(const std::vector<StrokeFrames>& Frames, const Rhythm& R);
    // Hints with their strokes' moments (as Hints, each piece of stroke i with moment i, if any).
    static std::vector<ObjectVO> TimedHints(const std::vector<Stroke>& Strokes,
                                            const std::vector<std::optional<Moment>>& Moments,
                                            float Thickness = DefaultThickness, float Tolerance = DefaultTolerance);
    // FromSolutionText for a stage document: timed hints when the stage is about timing.
    static bool FromSolutionText(const std::string& SolutionText, const lf::Json& Document,
                                 std::vector<ObjectVO>& Out, std::string& Error, float Thickness = DefaultThickness,
                                 float Tolerance = DefaultTolerance);
    // The moment a hint record carries, if any.
    static std::optional<Moment> MomentOf(const ObjectVO& Hint);

    // Replaces the "hints" list of a document (an object) by the records, written with ObjectVOToJson.
    static void ReplaceHints(lf::Json& Document, const std::vector<ObjectVO>& Hints);
};
