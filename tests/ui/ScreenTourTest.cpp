// Every screen and popup a player meets, in each of the five languages at the three usual window sizes
// (540 x 960, 640 x 1136, 720 x 1280), drawn as the game draws them: the level select with its first-run
// language choice and a locked level's message, a stage list, play with the hint offer and the hint in use,
// the share popup, the result, the ad gift offer, the settings with the licences and the privacy policy,
// the message for a page that cannot be opened, the question before quitting, a full-screen advertisement
// and the debug menu. On every screen each visible text must fit the rectangle it is set in (measured at the
// screen's pixel scale, where the text is cut off at the rectangle's edges).
//
// With LINEFUSE_SCREEN_TOUR_DIR set, the pictures are written there as LANG_WxH_SCREEN.png for a look;
// otherwise the frames are laid out and measured without being painted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "core/TQGameManager.h"
#include "data/entities/StageEntity.h"
#include "debug/DebugMenuRoot.h"
#include "debug/DebugMenuTrigger.h"
#include "game/GimmickManager.h"
#include "platform/app/Screen.h"
#include "platform/app/UrlOpener.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/sdk/MediationAds.h"
#include "platform/ui/Graphic.h"
#include "scenes/DocumentScene.h"
#include "scenes/SettingScene.h"
#include "services/CommonService.h"
#include "services/DisplayLanguage.h"
#include "ui/popup/Popup.h"
#include "ui/popup/PopupAdGift.h"
#include "ui/popup/PopupHint.h"
#include "ui/popup/PopupResult.h"
#include "ui/screens/BackNavigation.h"
#include "ui/screens/BtnHint.h"
#include "ui/screens/DocumentPresenter.h"
#include "ui/screens/LevelSelectFixture.h"
#include "ui/screens/LinkOpener.h"
#include "ui/screens/StageSelectScrollRect.h"
#include "ui/widgets/BtnShare.h"

namespace {

struct TourCase {
    int Width, Height;
    int Language;
};

const char* LanguageCode(int lang) {
    static const char* codes[] = {"ja", "en", "zh_hant", "zh_hans", "ko"};
    return codes[lang];
}

class ScreenTourTest : public level_select_test::LevelSelectFixture {
  protected:
    void SetUp() override {
        LevelSelectFixture::SetUp();
        SettingScene::Register();
        DocumentScene::Register();
    }
    // The screen size and the language of this tour.
    void Begin(const TourCase& c) {
        case_ = c;
        lf::Screen::SetSize(c.Width, c.Height);
        SetLanguage(c.Language);
        DisplayLanguage::Apply(c.Language);
        if (const char* dir = std::getenv("LINEFUSE_SCREEN_TOUR_DIR"); dir && *dir) {
            dir_ = dir;
            std::filesystem::create_directories(dir_);
            device_ = lf::render::RenderDevice::CreateOffscreen(c.Width, c.Height);
        } else {
            device_ = lf::render::RenderDevice::CreateNone(c.Width, c.Height);
        }
    }
    void Tour(const TourCase& c);

    // Draws the current frame (written to the tour folder when one is set) and checks every text drawn
    // in it against its rectangle.
    void Look(const std::string& screen) {
        SCOPED_TRACE(screen);
        std::map<const lf::ui::Label*, std::uint64_t> before;
        const auto labels = Labels();
        for (const lf::ui::Label* l : labels) before[l] = l->DrawnExtent().Draws;
        lf::render::RenderSystem::RenderFrame(*device_);
        if (!dir_.empty()) {
            auto picture = device_->ReadPixels();
            ASSERT_NE(picture, nullptr);
            std::ostringstream name;
            name << LanguageCode(case_.Language) << "_" << case_.Width << "x" << case_.Height << "_" << screen
                 << ".png";
            EXPECT_TRUE(picture->SavePng((dir_ / name.str()).string()));
        }
        int drawn = 0;
        for (const lf::ui::Label* l : labels) {
            const lf::ui::Label::TextExtent& e = l->DrawnExtent();
            if (e.Draws == before[l]) continue;  // not on screen (hidden by a mask, a group or a scroll)
            ++drawn;
            EXPECT_TRUE(e.Fits()) << Path(l->Object()) << " \"" << l->GetText() << "\": ink " << e.InkLeft
                                  << ".." << e.InkRight << " x " << e.InkTop << ".." << e.InkBottom << " in "
                                  << e.BoxWidth << " x " << e.BoxHeight << " (" << e.Lines << " lines at "
                                  << e.FontSize << ")";
        }
        EXPECT_GT(drawn, 0) << "nothing was drawn";
    }

    static std::vector<const lf::ui::Label*> Labels() {
        std::vector<const lf::ui::Label*> out;
        for (lf::SceneObject* o : lf::SceneObject::All())
            if (auto* l = o->GetComponent<lf::ui::Label>();
                l && !o->IsDestroying() && o->ActiveInHierarchy() && !l->GetText().empty())
                out.push_back(l);
        return out;
    }
    static std::string Path(const lf::SceneObject& o) {
        std::string path = o.Name();
        for (const lf::SceneObject* p = o.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
        return path;
    }
    void ClosePopups() {
        for (auto* p : Popups<BasePopup>()) lf::SceneObject::Destroy(p->newCanvas.Get());
        Step();
    }
    template <class T>
    T* Make(Popup kind) {
        auto* o = lf::Templates::Instantiate(PopupExt::ObtainPath(kind));
        return o ? o->GetComponent<T>() : nullptr;
    }
    void PlayStage(int level, int stageId) {
        SVC::Stage().CurrentLevel = level;
        SVC::Stage().CurrentStageId = stageId;
        const StageEntity* s = SVC::Entity().GetStageEntity(level, stageId);
        ASSERT_NE(s, nullptr);
        GimmickManager::I().LoadStageEntity(*s);
        lf::SceneManager::LoadScene(GlobalSceneName::InGame);
        Step(40);
    }
    static BtnHint* Hint() {
        lf::SceneObject* o = lf::SceneObject::Find("BtnHint");
        return o ? o->GetComponent<BtnHint>() : nullptr;
    }

    TourCase case_{640, 1136, 0};
    std::filesystem::path dir_;
    std::unique_ptr<lf::render::RenderDevice> device_;
};

void ScreenTourTest::Tour(const TourCase& c) {
    Begin(c);
    // The level select on a first visit: the language choice over the cards.
    Player().Gem = 12;
    Player().IsInitializedLanguage = false;
    OpenTitle();
    Step(40);
    Look("title_language");
    ClosePopups();
    Step(20);
    Look("title");

    // A locked level explains how to open it.
    if (CellLevel* locked = Card(2)) {
        locked->ShowPopupLock();
        Step(30);
        Look("title_locked");
        ClosePopups();
    }

    // The stage list of level 1 with some stages cleared.
    ClearStages(1, 1, 4);
    SVC::Stage().UnLockNextStage(1, 4);
    SVC::Stage().CurrentLevel = 1;
    SVC::Common().CanShowStageSelectAnim = false;
    lf::SceneManager::LoadScene(GlobalSceneName::StageSelect);
    Step(30);
    Look("stage_select");

    // Play, the hint offer, the hint in use.
    GamePopupFixture::SetParam("gem_of_hint", 10);
    PlayStage(1, 6);
    Look("ingame");
    ASSERT_NE(Hint(), nullptr);
    Hint()->OnClick();
    Step(30);
    Look("ingame_hint");
    ClosePopups();
    Hint()->PerformHintMode();
    Step();
    Look("ingame_hint_in_use");

    // The share popup over the board.
    if (lf::SceneObject* share = lf::SceneObject::Find("BtnShare")) {
        TapOn(*share);
        Step(30);
        Look("ingame_share");
        ClosePopups();
    }

    // The result of a clear that opened a level, with its banner.
    SVC::Stage().IsUnlockedLevel = true;
    auto* result = Make<PopupResult>(Popup::Result);
    ASSERT_NE(result, nullptr);
    result->Init(1, 6);
    result->ShowClear();
    Step(130);
    Look("result");
    ClosePopups();
    SVC::Ad().HideRectangleBanner();

    // A full-screen advertisement.
    lf::sdk::MediationAds::Instance().ShowInterstitial();
    Step(3);
    Look("interstitial");
    CloseAds();

    // The ad gift offer and the settings.
    OpenTitle();
    Step(10);
    auto* gift = Make<PopupAdGift>(Popup::Ad);
    ASSERT_NE(gift, nullptr);
    gift->Init(nullptr, nullptr);
    gift->Show(nullptr);
    Step(30);
    Look("ad_gift");
    ClosePopups();
    lf::SceneManager::LoadScene(SettingScene::Name);
    Step(10);
    Look("settings");
    DocumentPresenter::Open(DocumentPresenter::Kind::Licences);
    Step(10);
    Look("licences");
    DocumentPresenter::Open(DocumentPresenter::Kind::Privacy);
    Step(10);
    Look("privacy");

    // The message when a page cannot be opened.
    lf::app::UrlOpener::SetLauncher([](const std::vector<std::string>&) { return false; });
    LinkOpener::Open(SVC::GetCommonWord("review_url_android"));
    Step(30);
    Look("link_error");
    ClosePopups();

    // The question before quitting, on the level select.
    OpenTitle();
    Step(10);
    if (auto* back = GM::I()->Object().GetComponent<BackNavigation>()) back->GoBack();
    Step(30);
    Look("title_quit");
    ClosePopups();

    // The tester's menu.
    DebugMenuTrigger* trigger = DebugMenuTrigger::InstallAlways();
    ASSERT_NE(trigger, nullptr);
    trigger->Open();
    Step(5);
    Look("debug_menu");
}

// One test per language and size, so that each runs in a process of its own and in parallel.
#define LINEFUSE_TOUR(LANG, CODE, W, H)                                     \
    TEST_F(ScreenTourTest, EveryTextFitsOnEveryScreen_##CODE##_##W##x##H) { \
        Tour({W, H, LANG});                                                 \
    }
#define LINEFUSE_TOUR_SIZES(LANG, CODE)  \
    LINEFUSE_TOUR(LANG, CODE, 540, 960)  \
    LINEFUSE_TOUR(LANG, CODE, 640, 1136) \
    LINEFUSE_TOUR(LANG, CODE, 720, 1280)
LINEFUSE_TOUR_SIZES(0, ja)
LINEFUSE_TOUR_SIZES(1, en)
LINEFUSE_TOUR_SIZES(2, zh_hant)
LINEFUSE_TOUR_SIZES(3, zh_hans)
LINEFUSE_TOUR_SIZES(4, ko)

}  // namespace
