// Reading ahead at start-up, through the real start-up against the content server: once it is done, the
// level pictures are kept, they are the same pictures the main thread would have read, and the first
// frames of a stage read no picture (a picture taken away again is read there, which shows that the count
// sees such reads) and map their music rather than read it.
#include <gtest/gtest.h>

#include "audio/TQAudioManager.h"
#include "core/AssetPreloader.h"
#include "core/TQGameManager.h"
#include "data/cache/EntityService.h"
#include "game/GimmickManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/Texture.h"
#include "platform/resources/ResourceRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"
#include "scenes/InGameScene.h"
#include "services/CommonService.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "support/ContentServerFixture.h"
#include "util/ResourcesData.h"

namespace {

using lf::ResourceRegistry;

class AssetPreloaderTest : public content_fixture::ContentServerFixture {
  protected:
    void SetUp() override {
        ContentServerFixture::SetUp();
        if (!lf::SceneManager::HasScene(InGameScene::Name)) InGameScene::Register();
    }
    static AssetPreloader* Preloader() {
        TQGameManager* manager = GM::I();
        return manager ? manager->Object().GetComponent<AssetPreloader>() : nullptr;
    }
    // Loads stage 1 of level 1 as the stage list does and steps `frames` frames of it.
    void PlayStageFrames(int frames) {
        StageService& stage = SVC::Stage();
        stage.CurrentLevel = 1;
        stage.CurrentStageId = stage.GetFirstStageNumber(1);
        const StageEntity* entity = SVC::Entity().GetStageEntity(1, stage.CurrentStageId);
        ASSERT_NE(entity, nullptr);
        GIMMICK::I().LoadStageEntity(*entity);
        lf::SceneManager::LoadScene(InGameScene::Name);
        ASSERT_TRUE(StepUntil([] { return OnScene(InGameScene::Name); }));
        for (int i = 0; i < frames; ++i) StepFor(1.0 / 60);
    }
};

TEST_F(AssetPreloaderTest, StartUpReadsThePicturesSoTheFirstFramesOfAStageReadNone) {
    StartServer();
    BeginRun(5.0);
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); }));
    ASSERT_NE(Preloader(), nullptr);
    ASSERT_TRUE(StepUntil([] { return Preloader()->IsDone(); }));
    // The worker read everything; the title screen may have asked for some pictures first.
    EXPECT_GT(Preloader()->Kept(), 0);
    for (const std::string& path : AssetPreloader::PicturePaths()) {
        auto picture = ResourceRegistry::FindRegistered<lf::Texture>(path);
        ASSERT_NE(picture, nullptr) << path;
        auto file = ResourceRegistry::ResolveFile(path, ".png");
        ASSERT_TRUE(file.has_value());
        auto read = lf::Texture::LoadFile(file->string());
        ASSERT_NE(read, nullptr) << path;
        EXPECT_EQ(picture->Width(), read->Width()) << path;
        EXPECT_TRUE(picture->Pixels() == read->Pixels()) << path;
    }
    const auto pictures = ResourceRegistry::LoadsOnFind<lf::Texture>();
    PlayStageFrames(5);
    EXPECT_EQ(ResourceRegistry::LoadsOnFind<lf::Texture>(), pictures);
    // The stage's music plays from its mapped file.
    const std::string music = TQAudioManager::BgmPathPrefix + SVC::Common().GetStageBgm();
    auto clip = ResourceRegistry::FindRegistered<lf::AudioClip>(music);
    ASSERT_NE(clip, nullptr) << music;
    EXPECT_TRUE(clip->IsMapped());
    EXPECT_GT(clip->Frames(), 44100u);

    // Without the level's picture kept, the same stage reads it in its first frames.
    ASSERT_TRUE(ResourceRegistry::Unregister<lf::Texture>(ResourcesData::GetLevelBgPath(1)));
    PlayStageFrames(5);
    EXPECT_GT(ResourceRegistry::LoadsOnFind<lf::Texture>(), pictures);
    EndRun();
}

}  // namespace
