/*
 * Turns a recorded touch script into straight line records and, for stages with moving gimmicks,
 * adds the time at which to draw each one. Strokes and Frames walk the same touches under the same
 * ownership rule, so index i means the same stroke in both, and TimedHints depends on that match.
 * Points go through Simplify and LineHint to become records, while StageRhythm and Moments turn
 * gimmicks and frames into times. No state is kept between calls; everything passes through
 * arguments and results.
 */
#include "data/stage/HintsFromSolution.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "data/stage/GimmickType.h"
#include "data/stage/HintType.h"
#include "data/stage/JsonToObjectUtil.h"
#include "platform/input/ScriptedInput.h"

namespace {

// Value rounded to Decimals places, as the float nearest that decimal (so it writes back short).
float Round(float Value, int Decimals) {
    // Scaling is done in double so that it adds no float error of its own: 1.23456 to 2 places
    // becomes 123.456, then 123, then 1.23.
    const double Scale = std::pow(10.0, Decimals);
    const auto R = static_cast<float>(std::round(static_cast<double>(Value) * Scale) / Scale);
    return R == 0.0f ? 0.0f : R;  // no "-0" in the document
}

// Distance of P from the segment A..B.
float DistanceToSegment(glm::vec2 P, glm::vec2 A, glm::vec2 B) {
    const glm::vec2 D = B - A;
    const float L2 = D.x * D.x + D.y * D.y;
    float T = 0.0f;
    // T is how far along the segment P projects, held to 0..1 so that a point past an end is
    // measured to that end. For A (0,0), B (2,0) and P (5,4), T is 10/4, cut to 1, and the
    // distance is 5. When A equals B, as in a closed stroke, T stays 0 and the division is
    // skipped.
    if (L2 > 0.0f) T = std::fmax(0.0f, std::fmin(1.0f, ((P.x - A.x) * D.x + (P.y - A.y) * D.y) / L2));
    const glm::vec2 Q = A + D * T;
    return std::hypot(P.x - Q.x, P.y - Q.y);
}

}  // namespace

glm::vec2 HintsFromSolution::ScreenToWorld(glm::vec2 Pixels) {
    // The screen centre (320, 568) becomes (0, 0) and the top right corner (640, 1136) becomes
    // (3.2, 5.68).
    return {(Pixels.x - ScreenWidth * 0.5f) / PixelsPerUnit,
            (Pixels.y - ScreenHeight * 0.5f) / PixelsPerUnit};
}

bool HintsFromSolution::Strokes(const std::string& SolutionText, std::vector<Stroke>& Out,
                                std::string& Error) {
    Out.clear();
    lf::ScriptedInput Script;
    if (!lf::ScriptedInput::Parse(SolutionText, Script, Error)) return false;
    // The primary pointer as the game sees it: the first finger down owns it until it goes up. A line
    // holds the points the finger moved to: not the touch-down point, not a "move" to where the finger
    // already was (the frame is a still one), not the lift-off point.
    int Owner = -1;
    glm::vec2 Last(0.0f);
    for (const lf::ScriptedTouch& T : Script.Touches()) {
        const glm::vec2 W = ScreenToWorld(T.Position);
        switch (T.Phase) {
            case lf::TouchPhase::Began:
                // Only a new press can take ownership. A second finger that is already down when
                // the owner lifts does not take over, and its moves are ignored.
                if (Owner < 0) {
                    Owner = T.Finger;
                    // The stroke is added at the press, so a tap without movement leaves an empty
                    // one. Frames also records an entry for it, which keeps the indexes in step.
                    Out.emplace_back();
                    Last = T.Position;
                }
                break;
            case lf::TouchPhase::Moved:
                if (T.Finger == Owner) {
                    // The comparison uses raw pixels, so a repeated position is recognised
                    // exactly, before any conversion to world units.
                    if (T.Position != Last) Out.back().push_back(W);
                    Last = T.Position;
                }
                break;
            case lf::TouchPhase::Stationary:
                break;
            case lf::TouchPhase::Ended:
            case lf::TouchPhase::Canceled:
                if (T.Finger == Owner) Owner = -1;
                break;
        }
    }
    return true;
}

HintsFromSolution::Stroke HintsFromSolution::Simplify(const Stroke& Points, float Tolerance) {
    Stroke P;
    for (const glm::vec2& Q : Points)
        if (P.empty() || Q != P.back()) P.push_back(Q);
    // With fewer than three points there is nothing between the ends to drop.
    if (P.size() < 3) return P;
    std::vector<bool> Keep(P.size(), false);
    Keep.front() = Keep.back() = true;
    // Index ranges still to be checked. An explicit stack replaces recursion, so a long stroke
    // cannot use up the call stack.
    std::vector<std::pair<std::size_t, std::size_t>> Work{{0, P.size() - 1}};
    while (!Work.empty()) {
        const auto [First, Last] = Work.back();
        Work.pop_back();
        // A range with no inner points leaves this at -1, below any tolerance of zero or more, so
        // the range is finished.
        float Far = -1.0f;
        std::size_t At = First;
        for (std::size_t I = First + 1; I < Last; ++I) {
            const float D = DistanceToSegment(P[I], P[First], P[Last]);
            if (D > Far) {
                Far = D;
                At = I;
            }
        }
        // With tolerance 0.05, the middle of (0,0), (1,0.02), (2,0) lies 0.02 off the line and is
        // dropped, while that of (0,0), (1,1), (2,0) lies 1 off and is kept. At lies strictly
        // inside the range, so both halves are shorter and the loop ends.
        if (Far > Tolerance) {
            Keep[At] = true;
            Work.emplace_back(First, At);
            Work.emplace_back(At, Last);
        }
    }
    Stroke Out;
    // Ranges are worked off in stack order, so the flags are what restores the order of drawing.
    for (std::size_t I = 0; I < P.size(); ++I)
        if (Keep[I]) Out.push_back(P[I]);
    return Out;
}

// From (0,0) to (3,4) gives centre (1.5, 2), angle 53.13 and length 5. The thickness is stored as
// given, without rounding.
ObjectVO HintsFromSolution::LineHint(glm::vec2 From, glm::vec2 To, float Thickness) {
    const glm::vec2 C = (From + To) * 0.5f;
    const glm::vec2 D = To - From;
    const float Degrees = std::atan2(D.y, D.x) * 180.0f / 3.14159265358979f;
    return ObjectVO(static_cast<std::int32_t>(HintType::Line), Round(C.x, 4), Round(C.y, 4), 0.0f, 0.0f, 0.0f,
                    Round(Degrees, 2), 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                    {Round(std::hypot(D.x, D.y), 4), Thickness}, "");
}

std::vector<ObjectVO> HintsFromSolution::Hints(const std::vector<Stroke>& Strokes, float Thickness,
                                               float Tolerance) {
    std::vector<ObjectVO> Out;
    for (const Stroke& S : Strokes) {
        const Stroke P = Simplify(S, Tolerance);
        // N points give N - 1 pieces, so a stroke of no points or a single one adds no record.
        for (std::size_t I = 1; I < P.size(); ++I) {
            const glm::vec2 D = P[I] - P[I - 1];
            if (std::hypot(D.x, D.y) < MinPieceLength) continue;
            Out.push_back(LineHint(P[I - 1], P[I], Thickness));
        }
    }
    return Out;
}

bool HintsFromSolution::FromSolutionText(const std::string& SolutionText, std::vector<ObjectVO>& Out,
                                         std::string& Error, float Thickness, float Tolerance) {
    std::vector<Stroke> S;
    // The strokes go into a local list, so Out keeps its old content when the script cannot be
    // read.
    if (!Strokes(SolutionText, S, Error)) return false;
    Out = Hints(S, Thickness, Tolerance);
    // Reached by a readable script whose strokes yield no piece, for example one made of taps
    // only.
    if (Out.empty()) {
        Error = "the solution draws no line";
        return false;
    }
    return true;
}

bool HintsFromSolution::Frames(const std::string& SolutionText, std::vector<StrokeFrames>& Out,
                               std::string& Error) {
    Out.clear();
    lf::ScriptedInput Script;
    if (!lf::ScriptedInput::Parse(SolutionText, Script, Error)) return false;
    int Owner = -1;
    for (const lf::ScriptedTouch& T : Script.Touches()) {
        const int Frame = static_cast<int>(T.Frame);
        if (T.Phase == lf::TouchPhase::Began && Owner < 0) {
            Owner = T.Finger;
            Out.push_back({Frame, Frame});
        } else if (T.Finger == Owner && !Out.empty()) {
            // The end follows every event of the owning finger, so a script that stops without a
            // release ends the stroke at its last event.
            Out.back().End = Frame;
            if (T.Phase == lf::TouchPhase::Ended || T.Phase == lf::TouchPhase::Canceled) Owner = -1;
        }
    }
    return true;
}

HintsFromSolution::Rhythm HintsFromSolution::StageRhythm(const std::vector<ObjectVO>& Gimmicks) {
    Rhythm R;
    std::vector<float> Cycles;
    // A parameter missing from the record counts as 0, so a short list is never read past its end.
    auto Param = [](const ObjectVO& G, std::size_t I) {
        return I < G.Parameter.size() ? G.Parameter[I] : 0.0f;
    };
    for (const ObjectVO& G : Gimmicks) {
        switch (static_cast<GimmickType>(G.Id)) {
            case GimmickType::MoveBlock: {
                R.Timed = R.FromStart = true;
                const float Speed = std::fabs(Param(G, 0));
                // Speed 2 gives a cycle of 2 seconds. A block that hardly moves enters 0, which
                // rules out a common period below.
                Cycles.push_back(Speed > 1e-3f ? 4.0f / Speed : 0.0f);
                break;
            }
            case GimmickType::BeltConveyorHook: {
                R.Timed = R.FromStart = true;
                // A run from end to end: |A - B|^2 / (4 |speed|) with the ends 0.2 inside the belt's
                // half length; a half turn at each end: 1 / speed^2.
                const float Speed = std::fabs(Param(G, 2));
                const float Run = 2.0f * (Param(G, 0) * 0.5f - 0.2f);
                // A first parameter of 2.4 gives a run of 2 * (1.2 - 0.2) = 2. At speed 1 the two
                // runs take 2 seconds and the two half turns 2 more, a cycle of 4 seconds.
                Cycles.push_back(Speed > 1e-3f ? 2.0f * Run * Run / (4.0f * Speed) + 2.0f / (Speed * Speed) : 0.0f);
                break;
            }
            case GimmickType::BeltConveyor:
                // A belt makes the stage timed but adds no cycle, so it does not affect the common
                // period.
                R.Timed = true;
                break;
            default:
                break;
        }
    }
    if (!Cycles.empty()) {
        bool Same = Cycles.front() > 0.0f;
        // Each cycle is compared with the first: 2.0 and 2.015 count as the same, 2.0 and 2.03 do
        // not. A zero anywhere fails the test.
        for (float C : Cycles) Same = Same && std::fabs(C - Cycles.front()) <= 0.01f * Cycles.front();
        if (Same) R.Period = Round(Cycles.front(), 3);
    }
    return R;
}

std::vector<std::optional<HintsFromSolution::Moment>> HintsFromSolution::Moments(
    const std::vector<StrokeFrames>& Frames, const Rhythm& R) {
    std::vector<std::optional<Moment>> Out(Frames.size());
    // The list still has one empty entry per stroke, so callers can index it by stroke.
    if (!R.Timed) return Out;
    for (std::size_t I = 0; I < Frames.size(); ++I) {
        if (I == 0) {
            // A first stroke that begins at frame 90 gets 1.5 seconds. Only this moment repeats
            // with the period.
            if (R.FromStart) Out[I] = Moment{Round(Frames[0].Begin / FramesPerSecond, 3), 0, R.Period};
        } else {
            // A release at frame 120 and the next press at 150 give 0.5 seconds. The clamp keeps
            // the gap from going negative, since MomentOf refuses negative seconds.
            const float Gap = std::max(0, Frames[I].Begin - Frames[I - 1].End) / FramesPerSecond;
            Out[I] = Moment{Round(Gap, 3), static_cast<int>(I), 0.0f};
        }
    }
    return Out;
}

std::vector<ObjectVO> HintsFromSolution::TimedHints(const std::vector<Stroke>& Strokes,
                                                    const std::vector<std::optional<Moment>>& Moments,
                                                    float Thickness, float Tolerance) {
    std::vector<ObjectVO> Out;
    for (std::size_t K = 0; K < Strokes.size(); ++K) {
        const std::size_t First = Out.size();
        // Strokes are converted one at a time because each may give several pieces or none; First
        // marks where this stroke's pieces begin, so that all of them get its moment.
        const std::vector<ObjectVO> Pieces = Hints({Strokes[K]}, Thickness, Tolerance);
        Out.insert(Out.end(), Pieces.begin(), Pieces.end());
        if (K >= Moments.size() || !Moments[K]) continue;
        for (std::size_t I = First; I < Out.size(); ++I) {
            // LineHint fills parameters 0 and 1, so these three land at 2, 3 and 4, where MomentOf
            // reads them. Their order must match there.
            Out[I].Parameter.push_back(Moments[K]->Seconds);
            Out[I].Parameter.push_back(static_cast<float>(Moments[K]->AfterLines));
            Out[I].Parameter.push_back(Moments[K]->Period);
        }
    }
    return Out;
}

bool HintsFromSolution::FromSolutionText(const std::string& SolutionText, const lf::Json& Document,
                                         std::vector<ObjectVO>& Out, std::string& Error, float Thickness,
                                         float Tolerance) {
    std::vector<Stroke> S;
    std::vector<StrokeFrames> F;
    if (!Strokes(SolutionText, S, Error) || !Frames(SolutionText, F, Error)) return false;
    std::vector<ObjectVO> Gimmicks;
    for (const lf::Json& Entry : JsonToObjectUtil::GetJsonObjects(Document, "gimmicks"))
        if (auto Record = JsonToObjectUtil::JsonToObjectVO(Entry)) Gimmicks.push_back(*Record);
    Out = TimedHints(S, Moments(F, StageRhythm(Gimmicks)), Thickness, Tolerance);
    if (Out.empty()) {
        Error = "the solution draws no line";
        return false;
    }
    return true;
}

std::optional<HintsFromSolution::Moment> HintsFromSolution::MomentOf(const ObjectVO& Hint) {
    // A line record without timing has only two parameters, so the size tells the two kinds apart.
    if (static_cast<HintType>(Hint.Id) != HintType::Line || Hint.Parameter.size() < 5) return std::nullopt;
    Moment M{Hint.Parameter[2], static_cast<int>(Hint.Parameter[3]), Hint.Parameter[4]};
    // NaN passes every "less than zero" test, so finiteness is checked separately.
    if (!std::isfinite(M.Seconds) || !std::isfinite(M.Period) || M.Seconds < 0.0f || M.AfterLines < 0 ||
        M.Period < 0.0f)
        return std::nullopt;
    return M;
}

void HintsFromSolution::ReplaceHints(lf::Json& Document, const std::vector<ObjectVO>& Hints) {
    lf::Json List = lf::Json::array();
    for (const ObjectVO& H : Hints) List.push_back(JsonToObjectUtil::ObjectVOToJson(H));
    // The old list is replaced as a whole, not merged; with no records the document gets an empty
    // list.
    Document["hints"] = std::move(List);
}
