// The in-game screen furniture over the real play scene: the stage number, retries counting towards the
// hint flashing and the retry interstitial, hint mode bought or given by the stage record, kept through
// retries; on a stage about timing the hint shows when to draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../popup/GamePopupFixture.h"
#include "core/TQGameManager.h"
#include "data/entities/StageEntity.h"
#include "game/GimmickManager.h"
#include "game/HintTimer.h"
#include "platform/app/Time.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/Material.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/ClipPlayer.h"
#include "scenes/InGameScene.h"
#include "services/CommonService.h"
#include "ui/popup/PopupHint.h"
#include "ui/screens/BtnHint.h"
#include "ui/screens/BtnRetry.h"
#include "ui/screens/InGamePresenter.h"
#include "util/GlobalSceneName.h"

namespace {

class InGamePresenterTest : public popups_test::GamePopupFixture {
  protected:
    void SetUp() override {
        GamePopupFixture::SetUp();
        InGameScene::Register();  // the play scene builds its screen furniture itself
        SetParam("retry_count_for_hint_anim", 3);
        SetParam("rate_of_fullscreen_ad_in_retry", 0);  // no retry interstitial unless a test asks
        SetParam("interval_of_fullscreen_ad", 0);
        GM::I()->MakerData->IsHintMode = false;
        SVC::Stage().CurrentRetryCount = 0;
        SVC::Stage().CanShowHintAnim = false;
    }

    void Play(int level, int stageId) {
        SVC::Stage().CurrentLevel = level;
        SVC::Stage().CurrentStageId = stageId;
        const StageEntity* s = SVC::Entity().GetStageEntity(level, stageId);
        ASSERT_NE(s, nullptr);
        GimmickManager::I().LoadStageEntity(*s);
        lf::SceneManager::LoadScene(GlobalSceneName::InGame);
        Step(3);
    }
    int InGameLoads() const {
        int n = 0;
        for (const auto& s : lf::SceneManager::LoadedScenes()) n += s == GlobalSceneName::InGame;
        return n;
    }
    template <class T>
    T* Find(const char* name) {
        lf::SceneObject* o = lf::SceneObject::Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    BtnHint* Hint() { return Find<BtnHint>("BtnHint"); }
    BtnRetry* Retry() { return Find<BtnRetry>("BtnRetry"); }
    bool Flashing() {
        auto* clip = Find<lf::ui::ClipPlayer>("BtnHint");
        return clip && clip->IsPlaying("HintFlash");
    }
    bool HintsShown() {
        lf::SceneObject* h = Hint() ? Hint()->Hints.Get() : nullptr;
        EXPECT_NE(h, nullptr) << "the hint button knows the hint container";
        return h && h->ActiveSelf();
    }
    bool HintButtonLive() { return Find<lf::ui::Button>("BtnHint")->Interactable; }
};

TEST(InGamePresenterFormat, StageNumberHasAtLeastThreeDigits) {
    const std::pair<int, const char*> cases[] = {{7, "007"}, {12, "012"}, {100, "100"}, {1234, "1234"}};
    for (const auto& [id, text] : cases) EXPECT_EQ(InGamePresenter::FormatStageNumber(id), text);
}

TEST_F(InGamePresenterTest, StartShowsTheStageNumberFilledWithTheLevelPicture) {
    SVC::Common().CanShowStageSelectAnim = true;
    SVC::Stage().CanDraw = false;
    Play(2, 23);
    auto* text = Find<lf::TextRenderer>("StageNumText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text, "023");
    EXPECT_NE(text->GetMaterial().GetTexture("_FaceTex"), nullptr);
    EXPECT_TRUE(SVC::Stage().CanDraw);
    EXPECT_FALSE(SVC::Common().CanShowStageSelectAnim);
    EXPECT_FALSE(HintsShown());
    EXPECT_TRUE(HintButtonLive());
}

TEST_F(InGamePresenterTest, EveryThirdRetrySetsTheFlashingThatLastsUntilTheResult) {
    Play(1, 2);
    const int loads = InGameLoads();
    const bool expected[] = {false, false, true, true, true, true, true};
    for (int retry = 1; retry <= 7; ++retry) {
        Sounds.clear();
        Retry()->OnClick();
        Step(3);
        EXPECT_EQ(SoundCount("se_tap"), 1);
        EXPECT_EQ(SVC::Stage().CurrentRetryCount, retry);
        EXPECT_EQ(InGameLoads(), loads + retry) << "no interstitial: the scene reloads at once";
        EXPECT_EQ(SVC::Stage().CanShowHintAnim, expected[retry - 1]) << "retry " << retry;
        EXPECT_EQ(Flashing(), expected[retry - 1]) << "retry " << retry;
    }
    // The glow is the flashing clip's; stopping hides it.
    Hint()->StopAnim();
    EXPECT_FALSE(Flashing());
    ASSERT_TRUE(Hint()->HintBtnEffect);
    EXPECT_FALSE(Hint()->HintBtnEffect->ActiveSelf());
}

TEST_F(InGamePresenterTest, RetryInterstitialDelaysTheReloadUntilItCloses) {
    SetParam("retry_count_for_fullscreen_ad", 2);
    SetParam("rate_of_fullscreen_ad_in_retry", 100);
    Game().SetSdkId("fullscreen_of_retry", "RetryPlacement");
    Play(1, 1);
    auto& ads = lf::sdk::MediationAds::Instance();
    int loads = InGameLoads();
    Retry()->OnClick();  // retry 1: not a multiple of 2
    Step(3);
    EXPECT_FALSE(ads.IsShowingInterstitial());
    EXPECT_EQ(InGameLoads(), ++loads);

    Retry()->OnClick();  // retry 2: the interstitial, then the reload
    Step(3);
    EXPECT_TRUE(ads.IsShowingInterstitial());
    EXPECT_EQ(ads.ShowingPlacement(), "RetryPlacement");
    EXPECT_EQ(InGameLoads(), loads) << "the stage waits under the advertisement";
    CloseAds();
    Step(3);
    EXPECT_FALSE(ads.IsShowingInterstitial());
    EXPECT_EQ(InGameLoads(), loads + 1);
}

TEST_F(InGamePresenterTest, RetryReloadsAtOnceWhenNoInterstitialIsReady) {
    SetParam("retry_count_for_fullscreen_ad", 1);
    SetParam("rate_of_fullscreen_ad_in_retry", 100);
    lf::sdk::AdsSettings unready;
    unready.Mode = lf::sdk::AdsMode::Unready;
    unready.CountdownSeconds = 0.05f;
    auto& ads = lf::sdk::MediationAds::Instance();
    ads.SetSettings(unready);
    // The interstitial loaded at start is used up; none loads again.
    ads.ShowInterstitial();
    Step();
    CloseAds();
    Step(3);
    ASSERT_FALSE(ads.IsShowingInterstitial());
    ASSERT_FALSE(ads.IsInterstitialReady());
    Play(1, 1);
    const int loads = InGameLoads();
    Retry()->OnClick();
    Step(2);
    EXPECT_FALSE(lf::sdk::MediationAds::Instance().IsShowingInterstitial());
    EXPECT_EQ(InGameLoads(), loads + 1);
}

TEST_F(InGamePresenterTest, BoughtHintShowsTheDrawingsAndSurvivesRetries) {
    SetParam("gem_of_hint", 5);
    Player().Gem = 20;
    Play(1, 2);
    Hint()->OnClick();
    Step(30);
    PopupHint* popup = Hint()->OpenPopup();
    ASSERT_NE(popup, nullptr);
    TapOn(popup->OkButton());
    Step(60);
    EXPECT_TRUE(HintsShown());
    EXPECT_FALSE(HintButtonLive());
    EXPECT_TRUE(GM::I()->MakerData->IsHintMode);
    EXPECT_EQ(Events("ShowHint").size(), 1u);
    EXPECT_EQ(static_cast<int>(Player().Gem), 15);
    EXPECT_TRUE(Popups<PopupHint>().empty()) << "the popup closes after payment";

    Retry()->OnClick();
    Step(3);
    EXPECT_TRUE(HintsShown());
    EXPECT_FALSE(HintButtonLive());
    EXPECT_TRUE(Hint()->IsInHintMode());
    EXPECT_EQ(Events("ShowHint").size(), 1u);
}

// Stage 42 is about timing: a sweeper crosses the top of the board, so its first line is drawn as the
// sweeper has passed (0.73 s into the stage) and its second one just after the first has fallen. The bought
// hint shows each moment: faint before it, a pulsing yellow line round it, as any hint after it; the second
// one waits for the player's first line and counts from it. The pictures go to the build folder
// (hint-shots/) for a look.
TEST_F(InGamePresenterTest, OnAStageAboutTimingTheBoughtHintShowsWhenToDraw) {
    SetParam("gem_of_hint", 5);
    Player().Gem = 20;
    Play(3, 42);
    Hint()->OnClick();
    Step(30);
    PopupHint* popup = Hint()->OpenPopup();
    ASSERT_NE(popup, nullptr);
    TapOn(popup->OkButton());
    Step(60);
    ASSERT_TRUE(HintsShown());
    Retry()->OnClick();  // from the stage's start, in hint mode
    Step(1);
    ASSERT_TRUE(HintsShown());

    std::vector<HintTimer*> timers = Hint()->Hints.Get()->GetComponentsInChildren<HintTimer>();
    ASSERT_EQ(timers.size(), 2u) << "one timed piece per stroke of the solution";
    std::sort(timers.begin(), timers.end(), [](HintTimer* a, HintTimer* b) { return a->AfterLines < b->AfterLines; });
    HintTimer* first = timers[0];
    HintTimer* second = timers[1];
    EXPECT_EQ(first->AfterLines, 0);
    EXPECT_NEAR(first->Seconds, 44.0f / 60.0f, 0.01f);
    EXPECT_EQ(second->AfterLines, 1);

    const std::filesystem::path dir = std::filesystem::path(LINEFUSE_BINARY_DIR) / "hint-shots";
    std::filesystem::create_directories(dir);
    auto device = lf::render::RenderDevice::CreateOffscreen(640, 1136);
    // How yellow the picture is along a hint piece (the most, over points along its length: the piece is
    // drawn dashed, and lines may cross it; a few pixels across it), the board's centre in the middle of the 640 x 1136 picture
    // at 100 pixels per unit; the picture goes to hint-shots/NAME.png.
    auto shot = [&](const std::string& name, HintTimer* at) {
        lf::render::RenderSystem::RenderFrame(*device);
        auto picture = device->ReadPixels();
        EXPECT_TRUE(picture->SavePng((dir / (name + ".png")).string()));
        const lf::Transform& t = at->Object().GetTransform();
        const glm::vec3 centre = t.Position();
        const float angle = glm::radians(t.EulerAngles().z);
        const float length = at->Object().GetComponent<lf::SpriteRenderer>()->Size.x;
        int most = -255;
        for (int k = -20; k <= 20; ++k) {
            const float d = length * 0.45f * static_cast<float>(k) / 20.0f;
            const int px = static_cast<int>(320 + (centre.x + d * std::cos(angle)) * 100);
            for (int across = -6; across <= 6; ++across) {  // the drawing's few pixels of thickness
                const int py = static_cast<int>(568 - (centre.y + d * std::sin(angle)) * 100) + across;
                const std::size_t i = (static_cast<std::size_t>(py) * picture->Width() + px) * 4;
                most = std::max(most, picture->Pixels()[i] - picture->Pixels()[i + 2]);
            }
        }
        return most;
    };
    auto stepTo = [&](double seconds) {
        while (lf::Time::SceneTime() < seconds - 1e-6) Step();
    };
    auto* firstSprite = first->Object().GetComponent<lf::SpriteRenderer>();
    ASSERT_NE(firstSprite, nullptr);

    stepTo(0.3);  // before the window
    EXPECT_EQ(first->Current(), HintTimer::Phase::Waiting);
    EXPECT_EQ(second->Current(), HintTimer::Phase::Waiting);
    EXPECT_FLOAT_EQ(firstSprite->GetColor().a, HintTimer::WaitingAlpha);
    const int faint = shot("stage42-before", first);
    stepTo(44.0 / 60.0);  // the moment
    EXPECT_EQ(first->Current(), HintTimer::Phase::Now);
    EXPECT_EQ(second->Current(), HintTimer::Phase::Waiting) << "it waits for the first line";
    EXPECT_GT(shot("stage42-now", first), 80) << "the pulsing yellow";
    EXPECT_LT(faint, 40) << "faint white before the moment";

    // The first stroke of the recorded solution, a touch point a frame, as the player draws it now.
    const lf::Json solution = lf::Json::parse(
        popups_test::ReadText(std::filesystem::path(LINEFUSE_SOURCE_DIR) / "content" / "solutions" / "0042.json"));
    for (const lf::Json& t : solution["touches"]) {
        const std::string phase = t["phase"];
        const glm::vec2 at(t["x"].get<float>(), t["y"].get<float>());
        Driver().Touch(phase == "began"   ? lf::TouchPhase::Began
                       : phase == "ended" ? lf::TouchPhase::Ended
                                          : lf::TouchPhase::Moved,
                       at);
        Step();
        if (phase == "ended") break;
    }
    auto finishedLines = [] {
        int n = 0;
        for (lf::SceneObject* line : lf::SceneObject::FindAllWithTag("LineGroup"))
            n += line->GetComponent<lf::physics::Rigidbody2D>() != nullptr;
        return n;
    };
    for (int frames = 0; finishedLines() == 0 && frames < 10; ++frames) Step();
    ASSERT_EQ(finishedLines(), 1) << "the stroke became a line";
    Step();
    const double finished = lf::Time::SceneTime();
    EXPECT_EQ(first->Current(), HintTimer::Phase::Shown) << "drawn: shown as any hint";
    EXPECT_EQ(second->Current(), HintTimer::Phase::Now) << "its moment comes just after the first line";
    EXPECT_GT(shot("stage42-second-now", second), 80);
    stepTo(finished + second->Seconds + 1.2);
    EXPECT_EQ(second->Current(), HintTimer::Phase::Shown) << "past its window";
    EXPECT_LT(shot("stage42-after", second), 40) << "as any hint";
}

TEST_F(InGamePresenterTest, StageThatAlwaysShowsItsHintStartsInHintModeWithoutPayment) {
    // Stage 1 of the bundled content always shows its hint.
    const StageEntity* s = SVC::Entity().GetStageEntity(1, 1);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->IsHintMode);
    Player().Gem = 3;
    SVC::Stage().CanShowHintAnim = true;
    Play(1, 1);
    EXPECT_TRUE(HintsShown());
    EXPECT_FALSE(HintButtonLive());
    EXPECT_FALSE(Flashing());
    EXPECT_EQ(static_cast<int>(Player().Gem), 3);
    EXPECT_TRUE(Events("ShowHint").empty());
}

TEST_F(InGamePresenterTest, ATapOnTheHintButtonOpensTheOfferWithItsSoundAndShowClip) {
    Play(1, 2);
    Sounds.clear();
    TapOn(Hint()->Object());
    PopupHint* popup = Hint()->OpenPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(OpenedWithShow(popup));
    EXPECT_EQ(SoundCount("se_tap"), 1);
}

// In hint mode the button takes no taps, so it must not look live: its face is dimmed and a check badge
// appears; a tap opens nothing. Before, the same button is bright and has no badge.
TEST_F(InGamePresenterTest, InHintModeTheButtonShowsTheHintIsInUse) {
    SetParam("gem_of_hint", 5);
    Player().Gem = 20;
    Play(1, 2);
    BtnHint* hint = Hint();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->Face && hint->InUseMark);
    EXPECT_FLOAT_EQ(hint->Face->Alpha, 1.0f);
    EXPECT_FALSE(hint->InUseMark->ActiveInHierarchy());

    TapOn(hint->Object());
    Step(30);
    ASSERT_NE(hint->OpenPopup(), nullptr);
    TapOn(hint->OpenPopup()->OkButton());
    Step(60);
    ASSERT_TRUE(hint->IsInHintMode());
    EXPECT_LT(hint->Face->Alpha, 0.6f);
    EXPECT_TRUE(hint->InUseMark->ActiveInHierarchy());
    Sounds.clear();
    TapOn(hint->Object());
    Step(30);
    EXPECT_TRUE(Popups<PopupHint>().empty());

    // The same look after a retry, and on a stage that always shows its hint.
    Retry()->OnClick();
    Step(3);
    ASSERT_TRUE(Hint()->IsInHintMode());
    EXPECT_LT(Hint()->Face->Alpha, 0.6f);
    EXPECT_TRUE(Hint()->InUseMark->ActiveInHierarchy());
    GM::I()->MakerData->IsHintMode = false;
    Play(1, 1);
    EXPECT_TRUE(Hint()->InUseMark->ActiveInHierarchy());
}

}  // namespace
