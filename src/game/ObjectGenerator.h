#pragma once
// Makes the scene objects of a stage from its records: instantiates the template of each record's kind
// ("Prefabs/Colors/Ball", "Prefabs/Gimmicks/Cup", "Prefabs/Hints/HintLine", ...), configures it from the
// record, and parents it under one of the three containers (pieces under Colors, scenery under Gimmicks,
// hint drawings under Hints), keeping its world pose. A component of the in-game scene; the scene sets
// the containers.
//
// Records that cannot be built are skipped with one log line and create nothing: a kind number outside
// the list's table (no template), a parameter list shorter than the kind reads (a Cup needs exactly 18
// values, or 27 and more), a tag that the scene's tag set does not define, and a template that is not
// registered. An empty tag leaves the object untagged.
//
// SetColorGimmicksColor colours every piece of the groups "Ball1".."Ball4" from the level's palette: the
// palette cursor StageService::StageColorId is reset to CurrentStageId − 1 and four colours are drawn
// with StageService::GetStagePlayerColor(CurrentLevel), one per group.
#include <string>

#include "data/stage/ObjectVO.h"
#include "data/stage/StageDocument.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

namespace lf {
class SceneObject;
}

class ObjectGenerator : public lf::Component {
  public:
    // ---- set in the scene ----
    lf::Handle<lf::SceneObject> Gimmicks;
    lf::Handle<lf::SceneObject> Colors;
    lf::Handle<lf::SceneObject> Hints;

    // Instantiate, configure and parent one object; nullptr (with a log line) when the record cannot be
    // built.
    lf::SceneObject* CreateColorGimmick(const ObjectVO& record);
    lf::SceneObject* CreateGimmick(const ObjectVO& record);
    lf::SceneObject* CreateHint(const ObjectVO& record);

    // The template name for a record's kind ("" for a kind outside the table).
    static std::string GetColorGimmickPath(const ObjectVO& record);
    static std::string GetGimmickPath(const ObjectVO& record);
    static std::string GetHintPath(const ObjectVO& record);

    // Configure a fresh, not yet parented instance.
    static void SetColorGimmickInfo(const ObjectVO& record, lf::SceneObject& object);
    static void SetGimmickInfo(const ObjectVO& record, lf::SceneObject& object);
    static void SetHintInfo(const ObjectVO& record, lf::SceneObject& object);

    void SetColorGimmicksColor();

    // The number of parameters a kind reads (the minimum its list must hold). Cups: 18 (27 with rotated
    // walls). The stage document format's figures (StageDocument).
    static int RequiredGimmickParameters(int kind) { return StageDocument::RequiredGimmickParameters(kind); }
    static constexpr int HintLineParameters = StageDocument::HintLineParameters;
    static constexpr int CupParameters = StageDocument::CupParameters;
    static constexpr int CupRotatedParameters = StageDocument::CupRotatedParameters;

    // Why a record of the given list cannot be built, or "" when it can ("colors", "gimmicks", "hints"):
    // the document's own check (StageDocument::CheckRecord), then the scene's tag set. Records of a stage
    // document loaded by the game state holder have passed the first already; the builder's callers that
    // bring records of their own (the editor, tests) are checked here.
    static std::string CheckRecord(const std::string& list, const ObjectVO& record);

  private:
    lf::SceneObject* Create(const std::string& list, const std::string& prefix, const std::string& name,
                            const ObjectVO& record, lf::SceneObject* container, bool rotateAtCreation);
};
