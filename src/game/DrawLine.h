#pragma once
// The player's one move: while a finger moves over the board, lays a polyline through the touched points,
// refuses to draw into or across any solid body (a grey guide line runs from the last drawn point to the
// finger while the way is blocked), and on release turns the line into a falling body of thin boxes.
// A component of the in-game scene; the scene sets `line`, `board` and `lineColor`.
//
// Each frame (only while the time scale is above 0, SVC::Stage().CanDraw holds and the game state is
// Play) it reads the first touch (TQUtil::GetTouch):
//   BEGAN   a new empty "LineGroup" object under `board`;
//   MOVED   the finger's world point p is appended when it differs from every point so far and the probe
//           from the last point towards p hits nothing; each new point after the first adds a segment
//           child "Collider" (layer "Game", box of (segment length, LineWidth), shape disabled). When the
//           probe hits, drawing holds (stopHolding) and the guide line follows the finger until a probe
//           from the last point is free again; the next moving frame then continues the line;
//   ENDED   a line with segments gets its boxes enabled and a dynamic body with automatic mass, and
//           SVC::Stage().IsDrawn becomes true; a line without segments is destroyed.
// A touch that ends while drawing is not allowed (or is cancelled) is never finished: its line stays as
// drawn, without shapes or body, and the next touch starts a new one. A finished or discarded line is no
// longer the current one, so the moving frames of a touch whose start was not seen (it began while drawing
// was not allowed) draw nothing rather than extend the line before it.
//
// The probe is a ray from the last point l along p − l of length |p − l|² + 0.2 (the squared distance),
// against every enabled shape that default ray queries see; the segments of the line being drawn are
// disabled and so never block it.
//
// The drawing sound ("se_draw", looping) plays while the previous moving frame added a point and stops
// as soon as a moving frame adds none, when drawing holds, and when the touch ends.
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/Physics2D.h"
#include "platform/render/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf {
class AudioSource;
class LineRenderer;
class Material;
class SceneObject;
}  // namespace lf

class DrawLine : public lf::Component {
  public:
    // Names of what the component makes.
    static constexpr const char* LineGroupName = "LineGroup";
    static constexpr const char* GuideLineGroupName = "GuideLineGroup";
    static constexpr const char* SegmentName = "Collider";
    // The physics layer of the segments. When no layer carries this name yet, it is registered at
    // GameLayerIndex the first time a segment is made.
    static constexpr const char* GameLayerName = "Game";
    static constexpr int GameLayerIndex = 9;
    // The master-data parameter that gives the line width.
    static constexpr const char* LineWidthParamKey = "line_width";

    // ---- set in the scene ----
    std::shared_ptr<lf::Material> line;  // material of every drawn line and guide line
    lf::Handle<lf::SceneObject> board;   // parent of all line objects
    lf::Color lineColor = lf::Color::White();

    // ---- state ----
    std::vector<glm::vec2> listPoint;  // points of the line being drawn, world coordinates
    lf::Handle<lf::SceneObject> currentLine;
    lf::Handle<lf::SceneObject> guideLine;
    lf::Handle<lf::LineRenderer> currentLineRenderer;
    lf::Handle<lf::LineRenderer> guideLineRenderer;
    bool stopHolding = false;
    bool IsPlaySe = true;
    int PastLinePointCount = 0;
    lf::Handle<lf::AudioSource> DrawLineSe;
    float LineWidth = 0.1f;
    float GuideLineAlpha = 127.0f / 255.0f;
    int LineOrder = 10;

    // When the component starts: IsDrawn ← false, LineWidth ← GetParam("line_width").
    void OnFirstActivate() override;
    // The drawing step.
    void OnFrame() override;

    void CreateLine();
    // Shows the guide line from the last drawn point to `point` (only with at least two points drawn).
    void CreateGuideLine(glm::vec2 point);
    void PlaySe();
    void StopSe();
    // The probe from the last drawn point towards `point`; nothing without points.
    std::optional<lf::physics::RaycastHit2D> GetRaycastHit2D(glm::vec2 point) const;

    // Tuning of the segment shapes: the engine's friction (measured from 0.2 to 1.0 it changes nothing in
    // how pieces pass the seams; 0 makes them slide instead of roll) and no bounce.
    static constexpr float SegmentFriction = 0.4f;
    static constexpr float SegmentBounciness = 0.0f;
    // Lines are not bullets: pieces are, which gives piece-against-line continuous collision, and lines
    // against static scenery always have it. Measured: a line dropped at 30 units/s onto a resting line does
    // not pass through it, while making lines bullets raised the worst step of five 100-segment lines
    // landing on each other from 6.5 ms to 157 ms (Debug build).
    static constexpr bool LineIsBullet = false;

  private:
    void OnMoved();
    void OnEnded();
    void AddPoint(glm::vec2 p);
    void DestroyGuideLine();
    static int GameLayer();
};
