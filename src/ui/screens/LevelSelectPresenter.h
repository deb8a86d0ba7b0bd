#pragma once
// The level select (scene "Title"): a wrapping carousel with one card per level, page dots, a full-screen
// background per page that cross-fades (one second) on page changes and slowly cycles its hue, the gem
// balance and the ad gift button, and the language popup on the first visit.
//
// When first activated: the base presenter's start (music "bgm_pop00", every sound effect stopped), the
// hint mode cleared, the carousel built (one copy per level), the dots set for the level count, the cards
// filled, the carousel put on StageService::CurrentPageIndex (the card of a level the player comes back
// from plays its closing animation), the gem balance shown ("{0:D3}") and kept up to date, the language
// popup opened once per player, and the footer banner shown. Each later page change stores the page in
// CurrentPageIndex and cross-fades from the background of the page being left to the new one.
#include <cstdint>
#include <vector>

#include "platform/scene/Handle.h"
#include "ui/screens/BaseScenePresenter.h"

namespace lf::ui {
class Label;
class RectTransform;
}  // namespace lf::ui
class FixedScrollRect;
class InfiniteScroll;
class PageControl;
class PopupLang;
class UIHue;
class BtnAdGift;
struct LevelEntity;

class LevelSelectPresenter : public BaseScenePresenter {
  public:
    lf::Handle<lf::SceneObject> BtnAdGift;  // the placed ad gift button (its BtnAdGift component)
    lf::Handle<lf::SceneObject> BgGroup;    // parent of "BG1", "BG2", ...
    lf::Handle<lf::ui::Label> GemText;
    lf::Handle<FixedScrollRect> PageScrollView;
    lf::Handle<InfiniteScroll> Viewport;
    lf::Handle<lf::ui::RectTransform> PageContent;
    lf::Handle<::PageControl> PageControl;
    lf::Handle<lf::SceneObject> Pager;  // the row of dots
    float HueChangeSpeed = 30;          // degrees per second
    float LevelMargine = 20;            // shift of the dot row per hidden dot
    std::vector<const LevelEntity*> LevelList;
    std::vector<lf::Handle<lf::SceneObject>> BgList;
    lf::Handle<UIHue> Hue;
    std::int32_t OldPageIndex = 0;  // the background fading out
    bool CanUpdateBg = false;
    float CellAlpha = 0;

    // The page whose background is in front (the page being left on the next change).
    std::int32_t ShownPageIndex = 0;
    // The language popup of the first visit (empty once gone).
    lf::Handle<PopupLang> LangPopup;

    void PlayBgm() override;
    void OnFirstActivate() override;
    void OnFrame() override;

    // The dots for n pages: dots past n hidden, the row moved right by LevelMargine per hidden dot; with
    // one page or none the row is hidden and the carousel does not scroll.
    void SetupDots(int n);
    // Deactivates every background but page p's, takes its hue effect and resets it.
    void ShowBg(std::int32_t p);
    // Pages towards a tapped card (by its level) and makes it the current page.
    void OnSelected(std::int32_t Level);
    // The ad gift button on BtnAdGift, or nullptr.
    ::BtnAdGift* AdGiftButton() const;

  private:
    void OnPageChanged(std::int32_t p);
    void FillCells();
    void SetGroupAlpha(std::int32_t page, float alpha);
};
