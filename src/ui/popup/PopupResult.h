#pragma once
// The stage result: shown when a stage is cleared. It plays the level's clear celebration over the level's
// picture, announces a level that the clear has just opened (a telop), and leads on: OK plays the next
// stage (or, at the end of the content or before the next level is open, goes to the level select), No
// goes to the level select and Close to the stage select. None of its buttons hides it: the popup goes
// with the scene it leads away from; a tap on the background only clicks.
//
// Use (the clear sequence): instantiate the Result template, Init(Level, StageId), ShowClear(), play the
// clear sound. Show is not called: the popup appears without its show clip, the celebration is its
// entrance.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/scene/Handle.h"
#include "ui/popup/BasePopup.h"

namespace lf {
class SkeletonAnimation;
namespace ui {
class Image;
}
}  // namespace lf

struct StageEntity;

class PopupResult : public BasePopup {
  public:
    lf::Handle<lf::ui::Image> PopupBgGra;  // the level's picture
    lf::Handle<lf::ui::Label> StarText;    // set in the template
    // What was cleared, in the player's language: the title ("Clear!", word "result_popup_clear_title")
    // over the picture and, after the level's star, the stage number (word "result_popup_stage_text",
    // "{stage}" as in the stage list: at least three digits). Either may be absent.
    lf::Handle<lf::ui::Label> ClearTitleText;
    lf::Handle<lf::ui::Label> StageNumText;
    lf::Handle<lf::SkeletonAnimation> ClearEffect;  // the clear celebration
    std::int32_t Level = 1;
    float StageSelectScrollPosY = 1.0f;  // restored when the player goes back to the stage select

    // Where the result screen keeps room for the 300 x 250 rectangle banner: its centre in design units
    // (640 x 1136, origin at the screen centre, y up) and its size. The banner itself is placed by the
    // advertising layer.
    static constexpr glm::vec2 RectangleBannerCentre{0.0f, -338.0f};
    static constexpr glm::vec2 RectangleBannerSize{300.0f, 250.0f};

    // Resets the hint state and the retry count, remembers the level and the stage list's scroll
    // position, moves the stage music on, sends the clear event, shows the level's picture, asks the
    // progression for the next stage (which opens it) and wires the buttons; stops the sound effects and
    // shows the rectangle banner.
    void Init(std::int32_t Level, std::int32_t StageId);
    // Plays the level's clear celebration once; when it has played, announces a newly opened level.
    void ShowClear();

    // The stage OK plays, or none (OK then goes to the level select). Valid after Init.
    const StageEntity* NextStage() const { return next_; }

  private:
    void GoLevelSelect();
    void GoStageSelect();
    void ShowUnlockTelop();

    const StageEntity* next_ = nullptr;
};
