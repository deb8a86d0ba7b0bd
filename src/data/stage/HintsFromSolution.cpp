#include "data/stage/HintsFromSolution.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "data/stage/HintType.h"
#include "data/stage/JsonToObjectUtil.h"
#include "platform/input/ScriptedInput.h"

namespace {

// Value rounded to Decimals places, as the float nearest that decimal (so it writes back short).
float Round(float Value, int Decimals) {
    const double Scale = std::pow(10.0, Decimals);
    const auto R = static_cast<float>(std::round(static_cast<double>(Value) * Scale) / Scale);
    return R == 0.0f ? 0.0f : R;  // no "-0" in the document
}

// Distance of P from the segment A..B.
float DistanceToSegment(glm::vec2 P, glm::vec2 A, glm::vec2 B) {
    const glm::vec2 D = B - A;
    const float L2 = D.x * D.x + D.y * D.y;
    float T = 0.0f;
    if (L2 > 0.0f) T = std::fmax(0.0f, std::fmin(1.0f, ((P.x - A.x) * D.x + (P.y - A.y) * D.y) / L2));
    const glm::vec2 Q = A + D * T;
    return std::hypot(P.x - Q.x, P.y - Q.y);
}

}  // namespace

glm::vec2 HintsFromSolution::ScreenToWorld(glm::vec2 Pixels) {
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
                if (Owner < 0) {
                    Owner = T.Finger;
                    Out.emplace_back();
                    Last = T.Position;
                }
                break;
            case lf::TouchPhase::Moved:
                if (T.Finger == Owner) {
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
    if (P.size() < 3) return P;
    std::vector<bool> Keep(P.size(), false);
    Keep.front() = Keep.back() = true;
    std::vector<std::pair<std::size_t, std::size_t>> Work{{0, P.size() - 1}};
    while (!Work.empty()) {
        const auto [First, Last] = Work.back();
        Work.pop_back();
        float Far = -1.0f;
        std::size_t At = First;
        for (std::size_t I = First + 1; I < Last; ++I) {
            const float D = DistanceToSegment(P[I], P[First], P[Last]);
            if (D > Far) {
                Far = D;
                At = I;
            }
        }
        if (Far > Tolerance) {
            Keep[At] = true;
            Work.emplace_back(First, At);
            Work.emplace_back(At, Last);
        }
    }
    Stroke Out;
    for (std::size_t I = 0; I < P.size(); ++I)
        if (Keep[I]) Out.push_back(P[I]);
    return Out;
}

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
    if (!Strokes(SolutionText, S, Error)) return false;
    Out = Hints(S, Thickness, Tolerance);
    if (Out.empty()) {
        Error = "the solution draws no line";
        return false;
    }
    return true;
}

void HintsFromSolution::ReplaceHints(lf::Json& Document, const std::vector<ObjectVO>& Hints) {
    lf::Json List = lf::Json::array();
    for (const ObjectVO& H : Hints) List.push_back(JsonToObjectUtil::ObjectVOToJson(H));
    Document["hints"] = std::move(List);
}
