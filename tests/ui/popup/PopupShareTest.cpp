// The share popup: fitting the picture into its frame (never taller than 505 units), the texts from the
// word tables, the balloon, and the gallery stand-in's names and folders.
#include "ui/popup/PopupShare.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "data/master/TQTimeUtil.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/sdk/Gallery.h"
#include "scenes/ui/SharePopupTemplate.h"
#include "services/ShareService.h"
#include "ui/popup/GamePopupFixture.h"
#include "ui/popup/Popup.h"
#include "util/TQResourceCommon.h"

namespace {

namespace fs = std::filesystem;

// FitPicture covers the frame: it takes the frame's width and grows the height, or takes the
// height and grows the width, whichever leaves no gap. The height cap comes after that and shrinks
// both sides by one factor, so a capped picture may end up narrower than the frame.
TEST(PopupShareFit, CoversTheFrameKeepingTheProportionAndCapsTheHeight) {
    struct Case {
        glm::vec2 Frame, Picture, Want;
    };
    // Want repeats the arithmetic. 1000 x 500 at the frame's width of 420 would be only 210 high,
    // so the height 300 wins and the width becomes 600. 300 x 606 is scaled by 505 / 606, giving
    // 250 x 505. The 0 x 0 picture has no proportion to divide by and must yield the frame itself.
    const Case cases[] = {
        // A portrait screen in a landscape frame: grown to 745.7 high, then scaled down to 505.
        {{420, 300}, {640, 1136}, {420 * 505 / (420 * 1136 / 640.0f), 505}},
        // A picture wider than the frame's proportion: the frame's height, the width grown.
        {{420, 300}, {1000, 500}, {600, 300}},
        // The same proportion as the frame: the frame's size.
        {{400, 300}, {800, 600}, {400, 300}},
        // Exactly 505 is kept; one more unit is scaled.
        {{300, 505}, {300, 505}, {300, 505}},
        {{300, 606}, {300, 606}, {250, 505}},
        // A tall phone (1080 x 2400) in a tall frame.
        {{300, 400}, {1080, 2400}, {300 * 505 / (300 * 2400 / 1080.0f), 505}},
        // No picture: the frame as it is.
        {{420, 300}, {0, 0}, {420, 300}},
    };
    for (const Case& c : cases) {
        const glm::vec2 got = PopupShare::FitPicture(c.Frame, c.Picture);
        EXPECT_NEAR(got.x, c.Want.x, 0.01f) << c.Picture.x << "x" << c.Picture.y;
        EXPECT_NEAR(got.y, c.Want.y, 0.01f) << c.Picture.x << "x" << c.Picture.y;
        // The cap holds in every case; the small slack only absorbs float rounding in the scaling.
        EXPECT_LE(got.y, PopupShare::MAX_HEIGHT + 0.001f);
    }
}

class PopupShareTest : public popups_test::GamePopupFixture {
  protected:
    // The template has to be registered before Make loads it by path, and the language is fixed
    // before Init fills the texts from the word tables.
    void SetUp() override {
        GamePopupFixture::SetUp();
        SharePopupTemplate::Register();
        SetLanguage(1);
    }
    // Gives a popup that is neither initialised nor shown, so each test can set up the player
    // record before Init reads it. Null when the template is not found or its root has no
    // PopupShare.
    PopupShare* Make() {
        auto t = TQResourceCommon::LoadTemplate(PopupExt::ObtainPath(Popup::Share), false);
        lf::SceneObject* o = t ? t->Instantiate() : nullptr;
        return o ? o->GetComponent<PopupShare>() : nullptr;
    }
};

TEST_F(PopupShareTest, InitFitsThePictureAndFillsTheTexts) {
    auto picture = std::make_shared<lf::Texture>(640, 1136);
    auto sprite = lf::Sprite::FromTexture(picture, 0, 0);
    PopupShare* p = Make();
    ASSERT_NE(p, nullptr);
    int rewarded = 0;
    // Time 0 is long past, so the share reward is due and the balloon must be visible after Init.
    Player().ShareEffectAt = 0;
    p->Init(sprite, [&] { ++rewarded; });
    EXPECT_EQ(p->Title()->GetText(), Word("share_popup_title"));
    EXPECT_EQ(p->ShareButtonText->GetText(), Word("share_popup_btn_text"));
    EXPECT_EQ(p->ScreenShot->GetSprite(), sprite);
    // The sizes are read from the laid-out rectangles, not from FitPicture's return value, so this
    // checks that Init applies the result: 505 high and 505 * 640 / 1136, about 284.5, wide.
    const glm::vec2 shot = lf::ui::EnsureRect(p->ScreenShot->Object())->Size();
    const glm::vec2 frame = lf::ui::EnsureRect(p->ScreenShotMask->Object())->Size();
    EXPECT_NEAR(shot.y, 505, 0.01f);
    EXPECT_NEAR(shot.x, 505 * 640 / 1136.0f, 0.01f);
    // The mask is resized to follow the picture, 3 units larger each way: about 287.5 x 508.
    EXPECT_NEAR(frame.x, shot.x + 3, 0.01f);
    EXPECT_NEAR(frame.y, shot.y + 3, 0.01f);
    EXPECT_TRUE(p->ShareBalloon->ActiveSelf());
    // Init only takes the reward callback; opening the popup must not grant anything.
    EXPECT_EQ(rewarded, 0);
}

TEST_F(PopupShareTest, BalloonHiddenWhenNoRewardIsDue) {
    // A moment still ahead of now means the reward is not due yet. Init also has to accept a null
    // sprite and a null callback here.
    Player().ShareEffectAt = TQTimeUtil::GetNow() + 100;
    PopupShare* p = Make();
    ASSERT_NE(p, nullptr);
    p->Init(nullptr, nullptr);
    EXPECT_FALSE(p->ShareBalloon->ActiveSelf());
}

// A plain name is a single path component: separators of either kind, the dot entries, control
// characters such as a newline, and the empty name are refused, so a name cannot lead out of its
// folder.
TEST(GalleryStandIn, PlainNames) {
    struct Case {
        const char* Name;
        bool Plain;
    };
    for (const Case& c : {Case{"screenshot.png", true}, Case{"Linefuse", true}, Case{"", false},
                          Case{".", false}, Case{"..", false}, Case{"../x.png", false}, Case{"a/b", false},
                          Case{"a\\b", false}, Case{"a\nb", false}})
        EXPECT_EQ(lf::sdk::Gallery::IsPlainName(c.Name), c.Plain) << c.Name;
}

// Each step adds a source that outranks the one before: HOME/Pictures, then the user-dirs file,
// then the environment variable. PicturesDir must look them up on every call, since a cached first
// answer would fail the later checks.
TEST(GalleryStandIn, PicturesFolderFromEnvironmentUserDirsOrHome) {
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path base = fs::temp_directory_path() / ("lf-gallery-" + std::to_string(::getpid()));
    fs::create_directories(base / "config");
    // Copies the value, because the pointer from getenv may become invalid once setenv changes the
    // variable. An empty optional means unset, which differs from set to an empty string.
    auto keep = [](const char* n) {
        return std::getenv(n) ? std::optional<std::string>(std::getenv(n)) : std::nullopt;
    };
    auto oldHome = keep("HOME"), oldPics = keep("XDG_PICTURES_DIR"), oldConfig = keep("XDG_CONFIG_HOME");
    setenv("HOME", base.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
    // A value inherited from the desktop session would outrank the other two sources and hide
    // them.
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(lf::sdk::Gallery::PicturesDir(), base / "Pictures");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next lookup. The comment line must be skipped and $HOME expanded to the folder set above.
    std::ofstream(base / "config" / "user-dirs.dirs") << "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(lf::sdk::Gallery::PicturesDir(), base / "Bilder");
    setenv("XDG_PICTURES_DIR", (base / "Fotos").c_str(), 1);
    EXPECT_EQ(lf::sdk::Gallery::PicturesDir(), base / "Fotos");
    auto restore = [](const char* n, const std::optional<std::string>& v) {
        if (v)
            setenv(n, v->c_str(), 1);
        else
            unsetenv(n);
    };
    // These variables belong to the whole process, so later tests would see the temporary folders
    // if they were left. The checks above are EXPECTs, which do not return early, so a failed one
    // still reaches this point.
    restore("HOME", oldHome);
    restore("XDG_PICTURES_DIR", oldPics);
    restore("XDG_CONFIG_HOME", oldConfig);
    fs::remove_all(base);
}

}  // namespace
