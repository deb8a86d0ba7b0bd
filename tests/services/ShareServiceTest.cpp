// Sharing over the game's managers and the bundled content: the capture of the finished frame into
// image.png, the share button's press and click, the reward that is granted at most once per
// "interval_of_share", the share sheet's files and reports, the gallery save and the popup's close.
#include "services/ShareService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "data/master/TQTimeUtil.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/sdk/Gallery.h"
#include "platform/sdk/ShareSheet.h"
#include "scenes/ui/SharePopupTemplate.h"
#include "services/GemService.h"
#include "ui/popup/GamePopupFixture.h"
#include "ui/popup/PopupShare.h"
#include "ui/widgets/BtnShare.h"
#include "ui/widgets/UiKit.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class ShareServiceTest : public popups_test::GamePopupFixture {
  protected:
    void SetUp() override {
        GamePopupFixture::SetUp();
        SharePopupTemplate::Register();
        home_ = fs::path(Game().DataDir()) / "home";
        fs::create_directories(home_);
        homeEnv_.emplace("HOME", home_.string());
        picturesEnv_.emplace("XDG_PICTURES_DIR", std::nullopt);
        configEnv_.emplace("XDG_CONFIG_HOME", std::nullopt);
        lf::sdk::ShareSheet::ResetForTests();
        lf::sdk::ShareSheet::SetLauncher([this](const std::vector<std::string>& args) {
            Launches.push_back(args);
            return true;
        });
        SetParam("gem_of_share", 5);
        SetParam("interval_of_share", 3600);
        SetLanguage(1);  // En
        Player().Gem = 10;
        Player().ShareEffectAt = 0;
        clockBefore_ = TQTimeUtil::DiffTimeFromServer;

        // A screen to photograph: the camera's clear colour fills it.
        auto* cam = lf::SceneObject::Create("Main Camera")->AddComponent<lf::Camera>();
        cam->BackgroundColor = lf::Color::FromHex(0xC03020);
        // The in-game share button on an interface root.
        lf::ui::Canvas* root = UiKit::Root("Hud", 10);
        auto* o = UiKit::Box(&root->Object(), "BtnShare", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -400},
                             {120, 120});
        UiKit::AddButton(o, UiKit::Accent, "S", "Caption");
        Button = o->AddComponent<BtnShare>();
        Button->Init([this] { Player().Gem = GemService().GrantShareReward(), ++Successes; },
                     [this] { ++Cancels; });
        Step();
    }
    void TearDown() override {
        TQTimeUtil::SetDiffTimeFromServer(clockBefore_);
        lf::sdk::ShareSheet::ResetForTests();
        GamePopupFixture::TearDown();
        configEnv_.reset();
        picturesEnv_.reset();
        homeEnv_.reset();
    }

    ShareService& Service() { return *SVC::Share(); }
    PopupShare* OpenPopup() {
        auto* p = dynamic_cast<PopupShare*>(Service().LastPopup.Get());
        return p && !p->IsDestroying() ? p : nullptr;
    }
    // Press and click as one tap of the player, then the frames until the popup is there.
    PopupShare* TapShareButton() {
        TapOn(Button->Object());
        for (int i = 0; i < 5 && !OpenPopup(); ++i) Step();
        return OpenPopup();
    }
    void StepUntilGone(lf::Handle<PopupShare> p) {
        for (int i = 0; i < 60 && p.Get(); ++i) Step();
    }

    BtnShare* Button = nullptr;
    int Successes = 0, Cancels = 0;
    std::vector<std::vector<std::string>> Launches;
    fs::path home_;

  private:
    std::optional<ScopedEnv> homeEnv_, picturesEnv_, configEnv_;
    std::int64_t clockBefore_ = 0;
};

TEST_F(ShareServiceTest, CaptureWritesTheFinishedFrameToImagePng) {
    ShareService& s = Service();
    EXPECT_EQ(s.ImagePath(), (fs::path(Game().DataDir()) / "image.png").string());
    s.StartRoutine(s.LoadScreenshot());
    EXPECT_TRUE(s.IsLoading);  // waits for the end of the frame
    EXPECT_FALSE(fs::exists(s.ImagePath()));
    Step();
    EXPECT_FALSE(s.IsLoading);
    ASSERT_TRUE(s.Texture);
    const glm::ivec2 screen = lf::Camera::OutputSize();
    EXPECT_EQ(s.Texture->Width(), screen.x);
    EXPECT_EQ(s.Texture->Height(), screen.y);
    // The camera's colour, not an empty picture.
    const lf::Color c = s.Texture->GetPixel(5, 5);
    EXPECT_NEAR(c.r, 0xC0 / 255.0f, 0.02f);
    EXPECT_NEAR(c.g, 0x30 / 255.0f, 0.02f);
    ASSERT_TRUE(s.ImageSprite);
    EXPECT_EQ(s.ImageSprite->PivotX(), 0.0f);
    EXPECT_EQ(s.ImageSprite->PivotY(), 0.0f);
    EXPECT_EQ(s.ImageSprite->Rect().Width, screen.x);
    auto file = lf::Texture::LoadFile(s.ImagePath());
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Width(), screen.x);
    EXPECT_EQ(file->Height(), screen.y);
}

TEST_F(ShareServiceTest, FirstShareIsRewardedAndTheNextWithinTheIntervalIsNot) {
    PopupShare* p = TapShareButton();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Button->IsPopupOpen());
    ASSERT_TRUE(p->ShareBalloon.Get());
    EXPECT_TRUE(p->ShareBalloon->ActiveSelf());  // a reward is due
    EXPECT_EQ(p->ScreenShot->GetSprite(), Service().ImageSprite);

    const std::int64_t before = TQTimeUtil::GetNow();
    TapOn(p->ShareButton.Get());
    EXPECT_EQ(Player().Gem, 15);
    EXPECT_EQ(Successes, 1);
    EXPECT_GE(Player().ShareEffectAt, before + 3600);
    EXPECT_LE(Player().ShareEffectAt, TQTimeUtil::GetNow() + 3600);
    StepUntilGone(lf::Handle<PopupShare>(p));
    EXPECT_FALSE(OpenPopup());
    EXPECT_FALSE(Button->IsPopupOpen());  // the rewarded share returned the button to idle
    EXPECT_TRUE(Button->CanTakeScreenshot);
    EXPECT_EQ(Events("ShareOther"), std::vector<std::string>{"1"});

    // The next share within the interval: no balloon, no gems; once its popup has gone the button is idle
    // again and a tap opens a new popup (a share that earned nothing must not leave the button dead).
    TQTimeUtil::AddDiffTimeFromServer(3000);
    PopupShare* q = TapShareButton();
    ASSERT_NE(q, nullptr);
    EXPECT_FALSE(q->ShareBalloon->ActiveSelf());
    TapOn(q->ShareButton.Get());
    StepUntilGone(lf::Handle<PopupShare>(q));
    EXPECT_EQ(Player().Gem, 15);
    EXPECT_EQ(Successes, 1);
    EXPECT_EQ(Events("ShareOther").size(), 2u);
    Step();  // the button hears of the popup's end in the frame after it went
    EXPECT_FALSE(Button->IsPopupOpen());
    EXPECT_TRUE(Button->CanTakeScreenshot);
    PopupShare* again = TapShareButton();
    ASSERT_NE(again, nullptr) << "the share button stayed dead after a share without reward";
    EXPECT_FALSE(again->ShareBalloon->ActiveSelf());
    TapOn(again->CloseButton());
    StepUntilGone(lf::Handle<PopupShare>(again));
    Step();
    EXPECT_FALSE(Button->IsPopupOpen());

    // After the interval: rewarded once more, with the same arming.
    TQTimeUtil::AddDiffTimeFromServer(601);
    PopupShare* r = TapShareButton();
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->ShareBalloon->ActiveSelf());
    TapOn(r->ShareButton.Get());
    EXPECT_EQ(Player().Gem, 20);
}

TEST_F(ShareServiceTest, RewardDueOnlyStrictlyAfterTheStoredTime) {
    const std::int64_t now = TQTimeUtil::GetNow();
    struct Case {
        std::int64_t At;
        bool Due;
    };
    for (const Case& c :
         {Case{0, true}, Case{now - 1, true}, Case{now + 1, false}, Case{now + 5000, false}}) {
        Player().ShareEffectAt = c.At;
        EXPECT_EQ(Service().CanShareEffect(), c.Due) << c.At;
    }
    // A missing interval reads as 0: the next reward is due once the clock has moved on.
    SetParam("interval_of_share", 0);
    Service().SetNextShareTime();
    const std::int64_t at = Player().ShareEffectAt;
    EXPECT_GE(at, now);
    EXPECT_LE(at, TQTimeUtil::GetNow());
    TQTimeUtil::AddDiffTimeFromServer(1);
    EXPECT_TRUE(Service().CanShareEffect());
}

TEST_F(ShareServiceTest, ShareSheetGetsThePictureAndTheText) {
    Game().SetWord("share_text", "Can you solve it? #Linefuse");
    PopupShare* p = TapShareButton();
    ASSERT_NE(p, nullptr);
    TapOn(p->ShareButton.Get());
    const fs::path dir = lf::sdk::ShareSheet::OutputDir();
    EXPECT_EQ(dir, fs::path(Game().DataDir()) / "Shared");
    EXPECT_EQ(popups_test::ReadText(dir / "share_text.txt"), "Can you solve it? #Linefuse\n");
    auto shared = lf::Texture::LoadFile((dir / "image.png").string());
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->Width(), lf::Camera::OutputSize().x);
    // The folder is handed to the opener as one argument, no shell in between.
    ASSERT_EQ(Launches.size(), 1u);
    EXPECT_EQ(Launches[0], (std::vector<std::string>{"xdg-open", dir.string()}));
}

TEST_F(ShareServiceTest, CompletedShareToLineOrTwitterIsReportedAndRewardsOnce) {
    struct Case {
        lf::sdk::ShareActivityType Activity;
        const char* Event;
    };
    for (const Case& c : {Case{lf::sdk::ShareActivityType::Line, "ShareLINE"},
                          Case{lf::sdk::ShareActivityType::Twitter, "ShareTwitter"}}) {
        SCOPED_TRACE(c.Event);
        Player().ShareEffectAt = 0;
        const int gems = Player().Gem, successes = Successes;
        lf::sdk::ShareSheet::SetReportedActivity(c.Activity);
        PopupShare* p = TapShareButton();
        ASSERT_NE(p, nullptr);
        TapOn(p->ShareButton.Get());
        StepUntilGone(lf::Handle<PopupShare>(p));
        EXPECT_EQ(Events(c.Event), std::vector<std::string>{"1"});
        EXPECT_EQ(Player().Gem, gems + 5);
        EXPECT_EQ(Successes, successes + 1);
    }
    EXPECT_EQ(Events("ShareOther").size(), 2u);
}

TEST_F(ShareServiceTest, PopupOpensOnlyAfterTheCaptureHasFinished) {
    // Press and click in one frame.
    Button->OnPress();
    Button->OnClick();
    EXPECT_TRUE(Service().IsLoading);
    EXPECT_FALSE(OpenPopup());
    EXPECT_FALSE(Button->CanTakeScreenshot);
    Step();
    Step();
    PopupShare* p = OpenPopup();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Service().ImageSprite);
    EXPECT_EQ(p->ScreenShot->GetSprite(), Service().ImageSprite);
    // A second click while the popup is open is ignored.
    Button->OnClick();
    Step(2);
    EXPECT_EQ(OpenPopup(), p);
    EXPECT_EQ(Popups<PopupShare>().size(), 1u);
}

TEST_F(ShareServiceTest, WithoutWaitingThePopupShowsWhatTheServiceHolds) {
    Button->IsShowPopup = false;
    Button->CanTakeScreenshot = false;  // no capture on this press
    Button->OnClick();
    PopupShare* p = OpenPopup();
    ASSERT_NE(p, nullptr);  // at once, with no picture yet
    EXPECT_EQ(p->ScreenShot->GetSprite(), nullptr);
    Step(2);
    EXPECT_FALSE(Service().Texture);
}

TEST_F(ShareServiceTest, ClosingThePopupAllowsANewCaptureAndPopup) {
    PopupShare* p = TapShareButton();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(Service().Texture);
    TapOn(p->CloseButton());
    StepUntilGone(lf::Handle<PopupShare>(p));
    EXPECT_FALSE(OpenPopup());
    EXPECT_FALSE(Service().Texture);  // emptied when closed
    EXPECT_TRUE(Service().ImageSprite);
    EXPECT_EQ(Cancels, 1);
    EXPECT_EQ(Successes, 0);
    EXPECT_FALSE(Button->IsPopupOpen());
    EXPECT_TRUE(Button->CanTakeScreenshot);
    EXPECT_EQ(Player().Gem, 10);

    PopupShare* q = TapShareButton();
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(Service().Texture);
    EXPECT_TRUE(q->ShareBalloon->ActiveSelf());  // closing did not use up the reward
}

TEST_F(ShareServiceTest, SavingToTheGalleryKeepsEarlierPicturesAndShowsTheBanner) {
    Game().SetWord("telop_popup_share", "Saved!");
    PopupShare* p = TapShareButton();
    ASSERT_NE(p, nullptr);
    TapOn(p->SaveImageButton.Get());
    Step();
    const fs::path album = home_ / "Pictures" / ShareService::ALBUM_NAME;
    EXPECT_TRUE(fs::exists(album / "screenshot.png"));
    ASSERT_TRUE(p->LastTelop.Get());
    auto* label = p->LastTelop->GetComponentInChildren<lf::ui::Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "Saved!");
    TapOn(p->SaveImageButton.Get());
    Step();
    EXPECT_TRUE(fs::exists(album / "screenshot (2).png"));
    // Saving neither rewards nor closes.
    EXPECT_EQ(OpenPopup(), p);
    EXPECT_EQ(Player().Gem, 10);
    EXPECT_EQ(Successes, 0);
}

TEST_F(ShareServiceTest, BannerAppearsAlsoWhenTheGalleryFails) {
    ScopedEnv noHome("HOME", std::nullopt);
    PopupShare* p = TapShareButton();
    ASSERT_NE(p, nullptr);
    std::string error;
    Service().SaveScreenShot([&](const std::string& e) { error = e; });
    TapOn(p->SaveImageButton.Get());
    Step();
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(p->LastTelop.Get());
}

}  // namespace
