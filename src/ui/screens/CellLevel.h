#pragma once
// One level card of the level select carousel: the level picture and label plate (looping every six
// levels), the stage number range filled with the picture's colours, the cleared-stage count with its star
// icon, and a lock for a level that is not open (its parts then drawn at UnLockRate alpha).
//
// A tap (when CanTouch) clears CanTouch, clicks, and calls SelectedCB(Level) first. A locked level then
// explains how to unlock it (the lock message); the card keeps ignoring taps until its closing animation
// runs again. An open level becomes the current level, moves in front of its neighbours, plays its opening
// animation (AnimeName) and then loads the stage select with IsOpenedLevel and CanShowStageSelectAnim set.
// Close plays the same clip backwards (the card settling back when the player returns).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/EventSystem.h"

namespace lf {
class Material;
namespace ui {
class Image;
class Label;
class ClipPlayer;
}  // namespace ui
}  // namespace lf
class PopupCommon;

class CellLevel : public lf::Component, public lf::ui::IPointerClickHandler {
  public:
    lf::Handle<lf::ui::Image> LevelBgImage;
    lf::Handle<lf::SceneObject> LevelLabel;
    lf::Handle<lf::ui::Label> LevelLabelText;
    lf::Handle<lf::ui::Label> StageStartText, StageLastText, StageBarText;
    lf::Handle<lf::ui::Label> StarText, StarMaxText;
    lf::Handle<lf::ui::Label> StarIconText;
    lf::Handle<lf::SceneObject> StageNum, StarNum, LockIcon;

    std::function<void(std::int32_t)> SelectedCB;
    std::int32_t Level = 0;
    float UnLockRate = 0.19607843f;  // 50/255
    std::string AnimeName = "CellLevelMove";
    bool CanTouch = true;

    // The font material of the stage number labels: "_FaceTex" holds the level picture's near layers.
    std::shared_ptr<lf::Material> StageFontMaterial;
    // The lock message of the last locked tap (empty once gone).
    lf::Handle<PopupCommon> LockPopup;

    void Init(std::int32_t Level);
    // Plays the closing animation (clip backwards); CB (may be empty) runs at its end.
    void Close(std::function<void()> CB);
    // Plays the opening animation; CB runs at its end.
    void Open(std::function<void()> CB);
    void ShowPopupLock();
    // The lock message's description: "{level}" -> Level - 1, "{stage}" -> the unlock count (whole numbers
    // without decimals).
    static std::string LockDescription(std::string Text, std::int32_t Level, float UnlockCount);
    bool IsLocked() const;

    void OnPointerClick(lf::ui::PointerEventData& e) override;

  private:
    lf::ui::ClipPlayer* Clips() const;
};
