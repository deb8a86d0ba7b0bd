#pragma once
// The presenter of the stage select screen (scene "StageSelect"). When first activated, after the base
// presenter's start (music "bgm_pop00", every sound effect stopped): clears the hint mode, the hint
// flashing and the retry count; opens the first stages of SVC::Stage().CurrentLevel if they are still
// locked; fills the header (level plate, "{0:D2}" level number, star icon, cleared stages and stage
// count as two digits); plays the header clip AnimeName from its start when entered from a level card
// (SVC::Common().CanShowStageSelectAnim), else shows its final pose; binds the back button and shows the
// footer banner.
//
// Back: once only (CanTouchBtnBack), "se_tap", the header clip backwards from its end, then the scene
// "Title" once the clip has stopped.
#include <string>

#include "platform/scene/Handle.h"
#include "platform/scene/Routine.h"
#include "ui/screens/BaseScenePresenter.h"

namespace lf {
class SceneObject;
namespace ui {
class Label;
class Button;
class ClipPlayer;
}  // namespace ui
}  // namespace lf

class StageSelectPresenter : public BaseScenePresenter {
  public:
    lf::Handle<lf::SceneObject> LevelLabel;  // the header plate; carries the header clip
    lf::Handle<lf::ui::Label> LevelLabelText;
    lf::Handle<lf::ui::Label> StarIconText;
    lf::Handle<lf::ui::Label> StarText;
    lf::Handle<lf::ui::Label> StarMaxText;
    lf::Handle<lf::ui::Button> BtnBack;
    bool CanTouchBtnBack = true;
    std::string AnimeName = "StageSelectSt";

    void OnFirstActivate() override;
    void PlayBgm() override;

    // A number shown with at least two digits ("07", "20", "123").
    static std::string TwoDigits(int Value);

  private:
    void OnBack();
    lf::Routine BackRoutine(lf::Handle<lf::ui::ClipPlayer> Player);
    lf::ui::ClipPlayer* HeaderClip() const;
};
