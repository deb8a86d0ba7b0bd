#pragma once
// The presenter of the in-game screen. When first activated, after the base presenter's start (which
// plays the stage music CommonService::GetStageBgm()): the stage number ("{0:D3}" of
// SVC::Stage().CurrentStageId) filled with the level's picture (the "_FaceTex" of its text material),
// line drawing allowed (SVC::Stage().CanDraw), the stage select's entry animation switched off
// (SVC::Common().CanShowStageSelectAnim), the footer banner shown.
//
// Build adds the screen furniture to the scene being built: an interface root with the retry button
// (BtnRetry, top left), the hint button (BtnHint with its "HintFlash" clip and glow, top right), the
// share button (BtnShare, under the hint button) and the stage number at the top of the board, in world
// space under the main camera.
//
// Object names: "InGameCanvas", "BtnRetry", "BtnHint", "HintBtnEffect", "BtnShare", "StageNumText",
// "InGamePresenter".
#include <cstdint>
#include <string>

#include "platform/scene/Handle.h"
#include "ui/screens/BaseScenePresenter.h"

namespace lf {
class SceneObject;
class TextRenderer;
}  // namespace lf
class BtnShare;

class InGamePresenter : public BaseScenePresenter {
  public:
    lf::Handle<::BtnShare> BtnShare;  // the share button
    lf::Handle<lf::TextRenderer> StageNumText;

    void OnFirstActivate() override;
    void PlayBgm() override;

    // "{0:D3}": at least three digits ("007", "012", "1234").
    static std::string FormatStageNumber(std::int32_t StageId);

    // Builds the furniture into the scene being built; Hints is the hint drawings' container (null: the
    // Hints of the ObjectGenerator on the scene's object "Stage"). Returns the presenter.
    static InGamePresenter* Build(lf::SceneObject* Hints);
};
