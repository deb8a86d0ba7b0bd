// Pictures of the stage select screen and the in-game screen furniture as a player sees them, at the
// 640 x 1136 design and on a smaller and a taller screen. The files go to the build folder
// (screen-shots/) for a look; the checks catch what a broken layout would show (an empty list, the
// header or the buttons off screen).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "../popup/GamePopupFixture.h"
#include "data/entities/StageEntity.h"
#include "game/GimmickManager.h"
#include "platform/app/Screen.h"
#include "platform/render/Material.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "scenes/InGameScene.h"
#include "scenes/StageSelectScene.h"
#include "services/CommonService.h"
#include "ui/screens/CellStage.h"
#include "ui/screens/InGamePresenter.h"
#include "ui/screens/StageSelectScrollRect.h"
#include "util/GlobalSceneName.h"

namespace {

// Renders the stage select and in-game screens offscreen at a given size, saves the pictures as
// PNG files and checks layout and pixel colours. Run() holds the whole scenario and is shared by
// three fixtures that differ in their template sizes. Shot() leaves its latest picture in
// picture_, and the digit check in Run() reads that picture, so a shot has to be taken before the
// digits are measured. Scene state in the services is set before each load, since the screens are
// built from it.
struct Size {
    int W, H;
};

template <int Width, int Height>
class StageSelectShots : public popups_test::GamePopupFixture {
  protected:
    // The size comes from the template arguments, so each screen size is a fixture type of its
    // own.
    static Size GetParam() { return {Width, Height}; }
    void Run();

    void SetUp() override {
        GamePopupFixture::SetUp();
        lf::Screen::SetSize(GetParam().W, GetParam().H);
        StageSelectScene::Register();
        InGameScene::Register();
        // Builds the presenter whenever the in-game scene has loaded; other scenes are ignored.
        // The returned id is kept so that TearDown can remove the listener, which would otherwise
        // still run in later tests.
        listener_ = lf::SceneManager::AddSceneLoadedListener([](const std::string& name) {
            if (name == GlobalSceneName::InGame) InGamePresenter::Build(nullptr);
        });
        dir_ = std::filesystem::path(LINEFUSE_BINARY_DIR) / "screen-shots";
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        lf::SceneManager::RemoveSceneLoadedListener(listener_);
        GamePopupFixture::TearDown();
        lf::Screen::SetSize(640, 1136);
    }
    std::string Suffix() const { return std::to_string(GetParam().W) + "x" + std::to_string(GetParam().H); }
    void Shot(const std::string& name) {
        // Positions are brought up to date before drawing, so changes made since the last frame
        // are in the picture.
        lf::ui::UiSystem::LayoutNow();
        auto device = lf::render::RenderDevice::CreateOffscreen(GetParam().W, GetParam().H);
        lf::render::RenderSystem::RenderFrame(*device);
        picture_ = device->ReadPixels();
        ASSERT_NE(picture_, nullptr);
        EXPECT_TRUE(picture_->SavePng((dir_ / (name + "-" + Suffix() + ".png")).string()));
    }
    // Whether an object's rectangle lies inside the screen.
    bool OnScreen(const char* name) {
        lf::SceneObject* o = lf::SceneObject::Find(name);
        // A missing object counts as off screen, so a renamed button fails the check too.
        if (!o) return false;
        lf::ui::UiSystem::LayoutNow();
        glm::vec3 c[4];
        lf::ui::EnsureRect(*o)->GetWorldCorners(c);
        lf::ui::Canvas* root = lf::ui::Canvas::RootFor(*o);
        const glm::vec2 a = root->WorldToScreen(c[0]), b = root->WorldToScreen(c[2]);
        const float w = static_cast<float>(GetParam().W), h = static_cast<float>(GetParam().H);
        // One pixel of slack absorbs rounding: at a width of 540, x may run from -1 to 541. Two
        // opposite corners are enough for an upright rectangle.
        auto in = [&](glm::vec2 p) { return p.x >= -1 && p.x <= w + 1 && p.y >= -1 && p.y <= h + 1; };
        return in(a) && in(b);
    }

    int listener_ = 0;
    std::filesystem::path dir_;
    std::shared_ptr<lf::Texture> picture_;
};

template <int Width, int Height>
void StageSelectShots<Width, Height>::Run() {
    SVC::Stage().UpdateStageState(1, 1, StageState::Clear);
    SVC::Stage().UpdateStageState(1, 2, StageState::Clear);
    SVC::Stage().UpdateStageState(1, 3, StageState::New);
    SVC::Stage().CurrentLevel = 1;
    // Asks for the animated entry, in which the cells arrive one after another; the 90 frames
    // below give the list time to finish before IsGenerated is checked.
    SVC::Common().CanShowStageSelectAnim = true;
    lf::SceneManager::LoadScene(GlobalSceneName::StageSelect);
    Step(90);
    auto* list = lf::SceneObject::Find("StageList")->GetComponent<StageSelectScrollRect>();
    ASSERT_TRUE(list->IsGenerated());
    EXPECT_GE(list->Cells().size(), 5u);
    for (const char* name : {"BtnBack", "LevelLabel", "StarCount"}) EXPECT_TRUE(OnScreen(name)) << name;
    Shot("stage-select");

    // A cleared stage's number is filled with the level picture's colours: its digits, drawn on their light
    // plate, are coloured, and nothing like the same digits in plain white.
    CellStage* cleared = list->Cells().front();
    ASSERT_EQ(cleared->StageId, 1);
    lf::ui::Label* number = cleared->StageLabel.Get();
    ASSERT_NE(number, nullptr);
    ASSERT_TRUE(number->GetMaterial());
    EXPECT_EQ(number->GetMaterial()->GetTexture("_FaceTex"), cleared->StageLabelFace());
    // Needed beside the comparison above, because two null textures would also be equal.
    EXPECT_NE(cleared->StageLabelFace(), nullptr);
    // Averages red, green and blue over the number's ink in picture_ and returns the pixel count
    // as the fourth value. It measures the last shot, not the live scene.
    auto digits = [&] {
        lf::ui::UiSystem::LayoutNow();
        glm::vec3 c[4];
        lf::ui::EnsureRect(number->Object())->GetWorldCorners(c);
        lf::ui::Canvas* root = lf::ui::Canvas::RootFor(number->Object());
        const glm::vec2 a = root->WorldToScreen(c[0]), b = root->WorldToScreen(c[2]);
        // The pixels that are not the plate's near-white: the digits' ink.
        double r = 0, g = 0, bl = 0;
        int n = 0;
        // Screen coordinates start at the bottom and picture rows at the top, so y is flipped.
        // With a height of 1136 and a label from y 850 to 900, the rows read are 236 to 285.
        for (int y = GetParam().H - static_cast<int>(b.y); y < GetParam().H - static_cast<int>(a.y); ++y)
            for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) {
                const std::uint8_t* p =
                    &picture_->Pixels()[(static_cast<std::size_t>(y) * GetParam().W + x) * 4];
                // The limit is 675: a pixel of 230, 230, 230 adds up to 690 and is skipped as
                // plate, while 220, 220, 220 gives 660 and counts as ink.
                if (p[0] + p[1] + p[2] > 3 * 225) continue;
                r += p[0], g += p[1], bl += p[2], ++n;
            }
        // Without ink the averages are 0 instead of a division by zero.
        return std::array<double, 4>{n ? r / n : 0, n ? g / n : 0, n ? bl / n : 0, static_cast<double>(n)};
    };
    const auto filled = digits();
    EXPECT_GT(filled[3], 200) << "the digits left no ink on their plate";
    // The gap between the strongest and weakest channel: averages of 200, 120 and 90 give 110,
    // while a pure grey gives 0.
    const double spread =
        std::max({filled[0], filled[1], filled[2]}) - std::min({filled[0], filled[1], filled[2]});
    EXPECT_GT(spread, 40) << "the digits are grey, not the picture's colours";
    EXPECT_LT((filled[0] + filled[1] + filled[2]) / 3, 185) << "the digits are too pale to read on their plate";
    auto face = number->GetMaterial();
    // The same label is drawn again without its material as a comparison; `face` keeps the
    // material so it can be put back afterwards.
    number->SetMaterial(nullptr);
    Shot("stage-select-plain-digits");
    const auto plain = digits();
    // If the coloured digits left 800 ink pixels, the plain ones must leave fewer than 200.
    EXPECT_LT(plain[3], filled[3] / 4) << "white digits would vanish on the light plate";
    number->SetMaterial(face);

    SVC::Stage().CurrentStageId = 3;
    // The stage is chosen and its data loaded by hand, because here no cell is tapped to do it.
    GimmickManager::I().LoadStageEntity(*SVC::Entity().GetStageEntity(1, 3));
    lf::SceneManager::LoadScene(GlobalSceneName::InGame);
    Step(20);
    for (const char* name : {"BtnRetry", "BtnHint"}) EXPECT_TRUE(OnScreen(name)) << name;
    Shot("in-game");
    // Set after the visit to the stage select screen, whose start clears this flag, and before the
    // second load of the play screen.
    SVC::Stage().CanShowHintAnim = true;
    lf::SceneManager::LoadScene(GlobalSceneName::InGame);
    Step(25);
    Shot("in-game-flashing");
}

using StageSelectShots640x1136 = StageSelectShots<640, 1136>;
using StageSelectShots540x960 = StageSelectShots<540, 960>;
using StageSelectShots1080x2400 = StageSelectShots<1080, 2400>;
// The aliases above are needed because TEST_F is a macro: a comma between template arguments would
// split the name into two macro arguments.
TEST_F(StageSelectShots640x1136, StageListAndPlayScreen) {
    Run();
}
TEST_F(StageSelectShots540x960, StageListAndPlayScreen) {
    Run();
}
TEST_F(StageSelectShots1080x2400, StageListAndPlayScreen) {
    Run();
}

}  // namespace
