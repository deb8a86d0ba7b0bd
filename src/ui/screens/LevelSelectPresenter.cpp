/*
 * Runs the level selection: a pager of level cells with one background per page. OnFirstActivate
 * fills the cells from the level list, collects the backgrounds and jumps to the page remembered
 * in StageService. Tapping a cell calls OnSelected, which turns the pager; the pager's page change
 * reaches OnPageChanged, which starts a cross-fade that OnFrame carries on frame by frame. Levels
 * count from 1 while pages and background indices count from 0, so level L belongs to page L - 1.
 */
#include "ui/screens/LevelSelectPresenter.h"

#include <cstdio>
#include <string>

#include "audio/TQAudioManager.h"
#include "data/cache/EntityService.h"
#include "data/entities/LevelEntity.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "platform/app/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "services/MakerData.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupLang.h"
#include "ui/screens/CellLevel.h"
#include "ui/screens/PageControl.h"
#include "ui/scroll/FixedScrollRect.h"
#include "ui/scroll/InfiniteScroll.h"
#include "ui/widgets/BtnAdGift.h"
#include "ui/widgets/UIHue.h"
#include "util/ResourcesData.h"
#include "util/TQResourceCommon.h"

namespace {

// The sign is written apart from the digits, so 7 becomes "007" and -5 becomes "-005". Widening
// before the negation keeps the smallest 32-bit value from overflowing.
std::string Gem3(std::int32_t value) {
    char buf[32];
    if (value < 0)
        std::snprintf(buf, sizeof buf, "-%03lld", -static_cast<long long>(value));
    else
        std::snprintf(buf, sizeof buf, "%03d", value);
    return buf;
}

// Points into the data manager's model, which keeps ownership; nullptr while the manager or its
// model does not exist.
PlayerEntity* Player() {
    auto* dm = TQDataManager::Instance();
    if (!dm || !dm->TQDataManagerModel) return nullptr;
    return &dm->TQDataManagerModel->PlayerEntity.Value();
}

}  // namespace

void LevelSelectPresenter::PlayBgm() {
    if (TQAudioManager* audio = TQAudioManager::Instance()) {
        audio->PlayBGM(ResourcesData::BgmCommon);
        audio->StopAllSE();
    }
}

::BtnAdGift* LevelSelectPresenter::AdGiftButton() const {
    lf::SceneObject* o = BtnAdGift.Get();
    return o ? o->GetComponentInChildren<::BtnAdGift>(true) : nullptr;
}

void LevelSelectPresenter::OnFirstActivate() {
    BaseScenePresenter::OnFirstActivate();
    if (MakerData* maker = SVC::Maker()) maker->IsHintMode = false;
    // Without the page views or the services the whole setup is left out, the footer banner
    // included.
    if (!PageContent || !PageControl || !SVC::Registered().Entity || !SVC::Registered().Stage) return;

    LevelList = SVC::Entity().GetLevelList();
    const int n = static_cast<int>(LevelList.size());
    if (InfiniteScroll* view = Viewport.Get()) view->Init(n);

    SetupDots(n);
    PageControl->Init(n);

    lf::Handle<LevelSelectPresenter> self(this);
    // The first value is dropped, so that OnPageChanged answers to later changes and not to the
    // one the subscription starts with.
    PageControl->CurrentPage.AsObservable()
        .Skip(1)
        .Subscribe([self](const std::int32_t& p) {
            if (LevelSelectPresenter* s = self.Get()) s->OnPageChanged(p);
        })
        .AddTo(this);

    BgList.clear();
    // A missing background still gets an empty handle, so that an index in BgList remains the page
    // index.
    for (int i = 1; i <= n; ++i) {
        lf::SceneObject* bg = BgGroup ? BgGroup->FindChild("BG" + std::to_string(i)) : nullptr;
        BgList.emplace_back(bg);
    }

    FillCells();

    StageService& stage = SVC::Stage();
    // Both indices are set before JumpPage: should the jump report its page, OnPageChanged finds
    // old and new equal and starts no fade.
    OldPageIndex = stage.CurrentPageIndex;
    ShownPageIndex = stage.CurrentPageIndex;
    PageControl->JumpPage(stage.CurrentPageIndex);
    ShowBg(stage.CurrentPageIndex);
    SetGroupAlpha(stage.CurrentPageIndex, 1);

    ::BtnAdGift* gift = AdGiftButton();
    if (PlayerEntity* player = Player()) {
        // Shows the present amount at once; the subscription below then follows the changes the
        // gift button reports.
        if (GemText) GemText->SetText(Gem3(player->Gem.Get()));
        if (gift) {
            gift->OnGemChanged()
                .Subscribe([self](const std::int32_t& gem) {
                    LevelSelectPresenter* s = self.Get();
                    if (s && s->GemText) s->GemText->SetText(Gem3(gem));
                })
                .AddTo(this);
        }
        if (!player->IsInitializedLanguage) {
            // Set before the popup is made, so the question counts as asked even when its template
            // is missing.
            player->IsInitializedLanguage = true;
            auto tmpl = TQResourceCommon::LoadTemplate(PopupExt::ObtainPath(Popup::Lang), false);
            lf::SceneObject* o = tmpl ? tmpl->Instantiate() : nullptr;
            PopupLang* popup = o ? o->GetComponent<PopupLang>() : nullptr;
            if (popup) {
                LangPopup = lf::Handle<PopupLang>(popup);
                lf::Handle<PopupLang> weak(popup);
                // The first tap both chooses and closes; the gift button's caption follows the language.
                popup->Init([self, weak] {
                    PopupLang* p = weak.Get();
                    // A further tap while the popup is already closing is ignored, so Hide and the
                    // gift button's animation are not started twice.
                    if (!p || p->IsHiding()) return;
                    p->Hide([self] {
                        LevelSelectPresenter* s = self.Get();
                        if (::BtnAdGift* b = s ? s->AdGiftButton() : nullptr) b->PlayAnim();
                    });
                });
                popup->Show(nullptr);
            } else if (o) {
                // An object without the PopupLang component is of no use and would otherwise stay
                // in the scene.
                lf::SceneObject::Destroy(o);
            }
        }
    }
    ShowFooterBanner();
}

// Hides the dots beyond n and moves the pager to make up for them: with 5 dots and 3 levels, 2 are
// hidden and it moves by twice LevelMargine along x.
void LevelSelectPresenter::SetupDots(int n) {
    lf::SceneObject* pager = Pager.Get();
    if (!pager) return;
    int count = 0, hidden = 0;
    for (lf::SceneObject* child : pager->Children()) {
        if (++count > n) {
            child->SetActive(false);
            ++hidden;
        }
    }
    if (auto* rect = pager->GetComponent<lf::ui::RectTransform>()) {
        glm::vec2 p = rect->AnchoredPosition();
        rect->SetAnchoredPosition({p.x + hidden * LevelMargine, p.y});
    } else {
        glm::vec3 p = pager->GetTransform().LocalPosition();
        pager->GetTransform().SetLocalPosition({p.x + hidden * LevelMargine, p.y, p.z});
    }
    // A single page needs neither dots nor swiping.
    if (n <= 1) {
        pager->SetActive(false);
        if (FixedScrollRect* view = PageScrollView.Get()) {
            lf::ui::ScrollRect* scroll = view;
            scroll->Horizontal = false;
            scroll->Vertical = false;
        }
    }
}

void LevelSelectPresenter::FillCells() {
    lf::ui::RectTransform* content = PageContent.Get();
    if (!content) return;
    StageService& stage = SVC::Stage();
    const auto& children = content->Object().Children();
    lf::Handle<LevelSelectPresenter> self(this);
    std::size_t k = 0;
    // Child 0 gets no level: child 1 takes LevelList[0], child 2 takes LevelList[1]. Both counters
    // advance even when a cell is skipped, so the rest stay aligned.
    for (std::size_t i = 1; i < children.size() && k < LevelList.size(); ++i, ++k) {
        CellLevel* cell = children[i]->GetComponent<CellLevel>();
        const LevelEntity* level = LevelList[k];
        if (!cell || !level) continue;
        cell->Init(level->Level);
        if (stage.IsOpenedLevel && level->Level == stage.CurrentLevel) {
            // Used up by the first matching cell, so that Close runs once for a newly opened level
            // and not again on the next visit.
            stage.IsOpenedLevel = false;
            cell->Close(nullptr);
        }
        cell->SelectedCB = [self](std::int32_t l) {
            if (LevelSelectPresenter* s = self.Get()) s->OnSelected(l);
        };
    }
}

// Turns the pager towards the tapped level, with the ends joined. With 5 levels, level 5 tapped on
// page 0 goes left and level 1 tapped on page 4 goes right. A tap on the current page's own level
// turns nothing.
void LevelSelectPresenter::OnSelected(std::int32_t Level) {
    StageService& stage = SVC::Stage();
    const std::int32_t p = stage.CurrentPageIndex;
    const std::int32_t n = static_cast<std::int32_t>(LevelList.size());
    if (PageControl) {
        if (Level > p + 1) {
            PageControl->NextPage(p == 0 && Level >= n ? PageControl::Left : PageControl::Right);
        } else if (Level < p + 1) {
            PageControl->NextPage(Level == 1 && p + 1 == n ? PageControl::Right : PageControl::Left);
        }
    }
    stage.CurrentPageIndex = Level - 1;
}

void LevelSelectPresenter::OnPageChanged(std::int32_t p) {
    SVC::Stage().CurrentPageIndex = p;
    // The background of the page being left fades out under the new one.
    OldPageIndex = ShownPageIndex;
    ShownPageIndex = p;
    ShowBg(p);
    if (OldPageIndex != p && OldPageIndex >= 0 && OldPageIndex < static_cast<std::int32_t>(BgList.size())) {
        CellAlpha = 0;
        CanUpdateBg = true;
        SetGroupAlpha(OldPageIndex, 1);
        SetGroupAlpha(p, 0);
        // ShowBg has just switched off every background but the new one; the old one must be
        // visible again to fade out.
        if (lf::SceneObject* old = BgList[OldPageIndex].Get()) old->SetActive(true);
    } else {
        // Nothing to fade from, so a fade still running is stopped and the page is shown at full
        // strength.
        CanUpdateBg = false;
        SetGroupAlpha(p, 1);
    }
}

void LevelSelectPresenter::ShowBg(std::int32_t p) {
    for (auto& bg : BgList)
        if (lf::SceneObject* o = bg.Get()) o->SetActive(false);
    // Dropped first, so that OnFrame stops shifting the old page's hue even when the new page has
    // no background.
    Hue = lf::Handle<UIHue>();
    if (p < 0 || p >= static_cast<std::int32_t>(BgList.size())) return;
    lf::SceneObject* o = BgList[p].Get();
    if (!o) return;
    o->SetActive(true);
    if (UIHue* hue = o->GetComponentInChildren<UIHue>(true)) {
        hue->hue = 0;
        Hue = lf::Handle<UIHue>(hue);
    }
}

// Ignores pages outside the list, and adds the CanvasGroup the first time a background needs one.
void LevelSelectPresenter::SetGroupAlpha(std::int32_t page, float alpha) {
    if (page < 0 || page >= static_cast<std::int32_t>(BgList.size())) return;
    lf::SceneObject* o = BgList[page].Get();
    if (!o) return;
    auto* group = o->GetComponent<lf::ui::CanvasGroup>();
    if (!group) group = o->AddComponent<lf::ui::CanvasGroup>();
    group->Alpha = alpha;
}

void LevelSelectPresenter::OnFrame() {
    const float dt = lf::Time::DeltaTime();
    if (UIHue* hue = Hue.Get()) hue->hue += HueChangeSpeed * dt;
    if (!CanUpdateBg) return;
    const std::int32_t current = ShownPageIndex;
    const std::int32_t count = static_cast<std::int32_t>(BgList.size());
    if (OldPageIndex >= 0 && OldPageIndex < count)
        if (lf::SceneObject* o = BgList[OldPageIndex].Get()) o->SetActive(true);
    if (current >= 0 && current < count)
        if (lf::SceneObject* o = BgList[current].Get()) o->SetActive(true);
    // Grows by the frame time, so a fade lasts one second: after 0.25 s the old page is at 0.75
    // and the new one at 0.25. The cap makes it end at exactly 0 and 1.
    CellAlpha += dt;
    if (CellAlpha > 1) CellAlpha = 1;
    SetGroupAlpha(OldPageIndex, 1 - CellAlpha);
    SetGroupAlpha(current, CellAlpha);
    if (CellAlpha >= 1) {
        CellAlpha = 0;
        CanUpdateBg = false;
        // Once invisible, the old background is switched off, unless it is also the page now
        // shown.
        if (OldPageIndex != current && OldPageIndex >= 0 && OldPageIndex < count)
            if (lf::SceneObject* o = BgList[OldPageIndex].Get()) o->SetActive(false);
    }
}
