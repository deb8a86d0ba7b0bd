#pragma once
// Builds the stage of the in-game scene from the records of the game state holder's document
// (GIMMICK::I().Document, read and checked when the stage was loaded), on the first frame of the
// component: every "colors" record becomes a piece, then every "gimmicks" record a scenery body, then
// every "hints" record a hint drawing (through ObjectGen); the pieces are coloured from the level's
// palette; then GIMMICK::I().GameState becomes a fresh value holding Play. A record the generator cannot
// build (no template) is skipped with one log line.
#include "data/stage/ObjectVO.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

class ObjectGenerator;

class GimmickModel : public lf::Component {
  public:
    lf::Handle<ObjectGenerator> ObjectGen;  // set in the scene

    void OnFirstActivate() override;

    // Steps 1 to 5 of building (also callable directly by tests and tools).
    void CreateStage();
    void CreateColorGimmick(const ObjectVO& record);
    void CreateGimmick(const ObjectVO& record);
    void CreateHint(const ObjectVO& record);

    // Entries skipped in the last build (left out of the document when it was loaded, or not buildable).
    int SkippedEntries() const { return skipped_; }

  private:
    int skipped_ = 0;
};
