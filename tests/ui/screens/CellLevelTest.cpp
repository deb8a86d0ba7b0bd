// One level card: its contents by level (looping art every six levels, number formats), the look of a
// locked card, a level without stage information, the lock message text, and the closing animation.
#include <gtest/gtest.h>

#include <string>

#include "data/entities/PlayerLevelEntity.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/scene/Templates.h"
#include "platform/ui/ClipPlayer.h"
#include "platform/ui/Graphic.h"
#include "services/StageService.h"
#include "ui/screens/LevelPictureFace.h"
#include "ui/screens/LevelSelectFixture.h"
#include "util/ResourcesData.h"
#include "util/TQResourceCommon.h"

namespace {

// Each fixture test builds a new card from the template, prepares the state that Init reads, and
// compares the card's parts with expected values. That state lives in the shared services, as the
// stage ranges in CellLevelInfoDict and the player's level row, so it must be in place before Init
// runs. The lock text comes from a static function and is tested without a card or a scene. The
// closing test steps the frames itself, because the clip and its callbacks advance with them.
class CellLevelTest : public level_select_test::LevelSelectFixture {
  protected:
    // A card from the carousel's template, under an interface root.
    CellLevel* MakeCard() {
        // Each call makes its own root, so a loop round gets a new card and nothing left by an
        // earlier Init can satisfy its checks.
        auto* root = lf::SceneObject::Create("Root");
        root->AddComponent<lf::ui::Canvas>();
        lf::SceneObject* o = lf::Templates::Instantiate(TitleScene::CellLevelPath, root);
        return o ? o->GetComponent<CellLevel>() : nullptr;
    }
    // A missing image or sprite gives null instead of a crash, so the comparison with a loaded
    // texture fails and the loop reports it.
    static std::shared_ptr<lf::Texture> Tex(const lf::ui::Image* img) {
        return img && img->GetSprite() ? img->GetSprite()->GetTexture() : nullptr;
    }
};

TEST_F(CellLevelTest, FillsTheCardWithTheLoopingArtAndFormattedNumbers) {
    // The art number is the level wrapped to 1 to 6, (level - 1) % 6 + 1: level 6 keeps 6, while
    // levels 7 and 13 both give 1. Level and star numbers are padded to two digits, stage numbers
    // to three.
    struct Case {
        int level, art, first, last, count;
        const char *label, *start, *end, *max;
    } cases[] = {
        {1, 1, 1, 10, 10, "01", "001", "010", "10"},
        {6, 6, 51, 60, 10, "06", "051", "060", "10"},
        {7, 1, 61, 70, 10, "07", "061", "070", "10"},  // level 7 reuses level 1's art
        {13, 1, 121, 128, 8, "13", "121", "128", "08"},
    };
    for (const Case& c : cases) {
        // Init takes the first stage, the last stage and the count from this entry, so it is
        // written before the card is filled.
        SVC::Stage().CellLevelInfoDict[c.level] = {c.first, c.last, c.count};
        CellLevel* cell = MakeCard();
        ASSERT_NE(cell, nullptr);
        cell->Init(c.level);
        EXPECT_EQ(cell->Level, c.level);
        char art[64];
        std::snprintf(art, sizeof art, "Images/level_gra_%02d", c.art);
        auto picture = TQResourceCommon::LoadTexture(art);
        ASSERT_NE(picture, nullptr);
        // Shared pointers compare by address, so this also needs the loader to hand out the same
        // texture object for the same name.
        EXPECT_EQ(Tex(cell->LevelBgImage.Get()), picture) << c.level;
        // The whole picture, pivot at its bottom-left corner.
        EXPECT_EQ(cell->LevelBgImage->GetSprite()->Rect().Width, picture->Width());
        EXPECT_FLOAT_EQ(cell->LevelBgImage->GetSprite()->PivotX(), 0.0f);
        EXPECT_FLOAT_EQ(cell->LevelBgImage->GetSprite()->PivotY(), 0.0f);
        std::snprintf(art, sizeof art, "Images/level_label_%02d", c.art);
        EXPECT_EQ(Tex(cell->LevelLabel->GetComponent<lf::ui::Image>()), TQResourceCommon::LoadTexture(art));
        // The sprite index is the wrapped art number without padding: level 7 asks for index=1,
        // though its picture name ends in 01.
        EXPECT_EQ(cell->StarIconText->GetText(),
                  "<sprite=\"icon_star\" index=" + std::to_string(c.art) + ">");
        EXPECT_EQ(cell->LevelLabelText->GetText(), c.label);
        EXPECT_EQ(cell->StageStartText->GetText(), c.start);
        EXPECT_EQ(cell->StageLastText->GetText(), c.end);
        EXPECT_EQ(cell->StarMaxText->GetText(), c.max);
        EXPECT_EQ(cell->StarText->GetText(), "00");
        // The stage numbers' font material is filled with the picture's near layers.
        ASSERT_NE(cell->StageFontMaterial, nullptr);
        EXPECT_EQ(cell->StageFontMaterial->GetTexture("_FaceTex"), LevelPictureFace::For(picture));
    }
}

TEST_F(CellLevelTest, ALockedCardDimsItsPartsAndShowsTheLockWhileOpenStatesLookTheSame) {
    const LevelState states[] = {LevelState::Lock, LevelState::New, LevelState::Normal, LevelState::Clear};
    for (LevelState state : states) {
        // The state is changed through the returned pointer, and Init(2) has to see that change,
        // so the pointer must lead to the stored row and not to a copy.
        auto level = SVC::Entity().GetPlayerLevelEntity(2);
        ASSERT_NE(level, nullptr);
        level->State = state;
        CellLevel* cell = MakeCard();
        cell->Init(2);
        const bool locked = state == LevelState::Lock;
        // The locked alpha is read from the card itself, so tuning UnLockRate does not break the
        // test; an open card must be fully opaque.
        const float a = locked ? cell->UnLockRate : 1.0f;
        EXPECT_EQ(cell->LockIcon->ActiveSelf(), locked);
        EXPECT_EQ(cell->StarNum->ActiveSelf(), !locked);
        EXPECT_FLOAT_EQ(cell->LevelBgImage->Tint.a, a);
        EXPECT_FLOAT_EQ(cell->StageStartText->Tint.a, a);
        EXPECT_FLOAT_EQ(cell->StageLastText->Tint.a, a);
        EXPECT_FLOAT_EQ(cell->StageBarText->Tint.a, a);
        EXPECT_FLOAT_EQ(cell->LevelLabel->GetComponent<lf::ui::Image>()->Tint.a, a);
        if (locked) {
            EXPECT_FLOAT_EQ(cell->LockIcon->GetComponent<lf::ui::Image>()->Tint.a, cell->UnLockRate);
            // Colours kept: only the alpha changed on the picture.
            EXPECT_FLOAT_EQ(cell->LevelBgImage->Tint.r, 1.0f);
        }
    }
}

TEST_F(CellLevelTest, ALevelWithoutStageInformationKeepsTheTemplateCard) {
    // Erasing the entry makes sure that Init meets a level it has no range for, whatever was
    // stored before.
    SVC::Stage().CellLevelInfoDict.erase(99);
    CellLevel* cell = MakeCard();
    // The template's text is read before Init, so the check below proves it was left alone without
    // depending on its wording.
    const std::string start = cell->StageStartText->GetText();
    cell->Init(99);
    EXPECT_EQ(cell->Level, 99);
    EXPECT_EQ(cell->StageStartText->GetText(), start);
    EXPECT_EQ(cell->LevelBgImage->GetSprite(), nullptr);
    EXPECT_FALSE(cell->LockIcon->ActiveSelf());
}

TEST(CellLevelLockText, NamesTheLevelToPlayAndTheUnlockCount) {
    // {level} becomes the level before the locked one, the one to play: 3 gives 2 and 2 gives 1,
    // at each place the key occurs. The count is a float printed without needless decimals, so 5
    // stays "5" and 2.5 stays "2.5". Text without keys passes through unchanged.
    struct Case {
        const char* text;
        int level;
        float count;
        const char* expected;
    } cases[] = {
        {"Clear {stage} stages of level {level}.", 3, 5, "Clear 5 stages of level 2."},
        {"{level}/{level} {stage}", 2, 12, "1/1 12"},
        {"{stage}", 2, 2.5f, "2.5"},
        {"{stage}", 2, 0, "0"},
        {"no keys", 4, 3, "no keys"},
    };
    for (const Case& c : cases) EXPECT_EQ(CellLevel::LockDescription(c.text, c.level, c.count), c.expected);
}

TEST_F(CellLevelTest, ClosingPlaysTheClipBackwardsAndReleasesTapsAtItsEnd) {
    CellLevel* cell = MakeCard();
    SVC::Stage().CellLevelInfoDict[1] = {1, 10, 10};
    cell->Init(1);
    Step();
    auto* clips = cell->Object().GetComponent<lf::ui::ClipPlayer>();
    ASSERT_NE(clips, nullptr);
    const float length = clips->GetClip(cell->AnimeName)->Length();
    ASSERT_GT(length, 0);
    int done = 0;
    cell->Close([&] { ++done; });
    EXPECT_FALSE(cell->CanTouch);
    // Backward play has to start at the clip's end: from time 0 with a negative speed there would
    // be nothing left to play.
    EXPECT_FLOAT_EQ(clips->CurrentTime(), length);
    EXPECT_LT(clips->Speed(), 0);
    // Three frames are too few to finish the clip, so taps must still be blocked and the callback
    // must not have run.
    Step(3);
    EXPECT_FALSE(cell->CanTouch);
    EXPECT_EQ(done, 0);
    ASSERT_TRUE(Driver().StepUntil([&] { return done == 1; }, 120));
    EXPECT_TRUE(cell->CanTouch);
    // The clip's first moment is the card at normal size, which is where closing ends; opening
    // ends at its last moment, with the card enlarged by more than 5 percent.
    EXPECT_NEAR(cell->Object().FindChild("Card")->GetTransform().LocalScale().x, 1.0f, 1e-3f);
    // Opening runs the same clip forwards, the callback after it.
    int opened = 0;
    cell->Open([&] { ++opened; });
    Step(3);
    EXPECT_EQ(opened, 0);
    ASSERT_TRUE(Driver().StepUntil([&] { return opened == 1; }, 120));
    EXPECT_GT(cell->Object().FindChild("Card")->GetTransform().LocalScale().x, 1.05f);
}

}  // namespace
