#pragma once
// One cell of the stage list: the stage number on its background, the star icon and, for a locked
// stage, the lock. The template shows the cleared look (StageBg, StageLabel, StarClearIconText on;
// StageBgUnclear, StageLockLabel, StarUnclearIconText, LockIcon off); Init switches it to the look of the
// player's record:
//   Lock         plain background (its shadow off), StageLockLabel, no stars, LockIcon on; the plain
//                background's image, the lock's image and StageLockLabel at alpha UnLockRate
//   New, Normal  plain background, StageLockLabel, the uncleared star
//   Clear        the template's look: the level picture behind StageLabel, the cleared star
// The cleared look fills StageLabel's digits with the level picture (the face texture of its font material).
// A tap plays "se_tap"; a locked stage shakes (the clip LockedAnimeName, when the template has it) and
// nothing else happens; an open stage then becomes the current stage (SVC::Stage().CurrentStageId),
// its master record the stage to play (GimmickManager::LoadStageEntity) and the scene "InGame" loads.
// Cells have no tap latch. The cell also carries the list's BaseScrollRectContent.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/scene/Routine.h"
#include "platform/ui/EventSystem.h"

namespace lf {
class SceneObject;
class Texture;
namespace ui {
class Label;
class ClipPlayer;
}  // namespace ui
}  // namespace lf
struct PlayerStageEntity;

class CellStage : public lf::Component, public lf::ui::IPointerClickHandler {
  public:
    lf::Handle<lf::SceneObject> StageBg;         // background of a cleared stage (the level picture)
    lf::Handle<lf::SceneObject> StageBgUnclear;  // background of a stage not yet cleared
    lf::Handle<lf::ui::Label> StageLabel;        // stage number on the cleared background
    lf::Handle<lf::ui::Label> StageLockLabel;    // stage number on the other background
    lf::Handle<lf::ui::Label> StarClearIconText;
    lf::Handle<lf::ui::Label> StarUnclearIconText;
    lf::Handle<lf::SceneObject> LockIcon;
    // The light plate the cleared number sits on, so that digits filled with the level picture read over
    // the same picture (shown with StageLabel; may be absent).
    lf::Handle<lf::SceneObject> StageLabelBack;
    std::int32_t StageId = 0;
    std::shared_ptr<PlayerStageEntity> PsEntity;
    float UnLockRate = 0.5f;
    std::string AnimeName = "CellStageShow";
    std::string LockedAnimeName = "CellStageLocked";  // the answer to a tap on a locked stage

    // Fills the cell; StageBgTexture is the level picture, loaded once for all cells (may be null).
    void Init(std::int32_t Level, std::int32_t StageId, std::shared_ptr<lf::Texture> StageBgTexture);
    // Plays the entry clip AnimeName (a routine of the cell waits until it stops).
    void Show();
    // Puts the cell in the entry clip's final pose at once (a list shown without its entry animation).
    void ShowAtOnce();
    // Whether the entry clip is still playing.
    bool IsShowing() const;

    void OnPointerClick(lf::ui::PointerEventData& e) override;

    // The stage number as shown: at least three digits, zero-padded ("007", "1234").
    static std::string FormatStageNumber(std::int32_t StageId);
    // The face texture set on StageLabel: the near layers of the level picture (its lower part).
    const std::shared_ptr<lf::Texture>& StageLabelFace() const { return face_; }

  private:
    void ApplyLook();
    lf::Routine ShowRoutine(lf::Handle<lf::ui::ClipPlayer> Player);
    std::shared_ptr<lf::Texture> face_;
};
