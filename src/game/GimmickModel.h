#pragma once
// Builds the stage of the in-game scene from the parsed document of the game state holder, on the first
// frame of the component: every "colors" entry becomes a piece, then every "gimmicks" entry a scenery
// body, then every "hints" entry a hint drawing (through ObjectGen); the pieces are coloured from the
// level's palette; then GIMMICK::I().GameState becomes a fresh value holding Play. Entries that the stage
// reader rejects are skipped with one log line each, like every record the generator cannot build.
#include "platform/io/Json.h"
#include <vector>

#include "data/stage/ObjectVO.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class ObjectGenerator;

class GimmickModel : public lf::Component {
  public:
    lf::Handle<ObjectGenerator> ObjectGen;  // set in the scene
    lf::Json StageJson;
    std::vector<lf::Json> GimmickJsonList;
    std::vector<lf::Json> ColorJsonList;
    std::vector<lf::Json> HintJsonList;

    void OnFirstActivate() override;

    // Steps 1 to 5 of building (also callable directly by tests and tools).
    void CreateStage();
    void CreateColorGimmick(const ObjectVO& record);
    void CreateGimmick(const ObjectVO& record);
    void CreateHint(const ObjectVO& record);

    // Entries skipped in the last build (rejected by the reader or not buildable).
    int SkippedEntries() const { return skipped_; }

  private:
    int skipped_ = 0;
};
