// Reading ahead at start-up, through the real start-up against the content server: once it is done, the
// level pictures are kept, they are the same pictures the main thread would have read, and the first
// frames of a stage read no picture (a picture taken away again is read there, which shows that the count
// sees such reads) and map their music rather than read it. A start-up that is done before the worker
// (a later start, with the master data stored already) waits on the loading screen for the pictures.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "audio/TQAudioManager.h"
#include "core/AssetPreloader.h"
#include "core/TQGameManager.h"
#include "data/cache/EntityService.h"
#include "game/GimmickManager.h"
#include "data/master/TQDataManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/render/RenderSystem.h"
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

TEST_F(AssetPreloaderTest, AStartUpDoneBeforeTheWorkerWaitsForThePicturesOnTheLoadingScreen) {
    StartServer();
    // A first start stores the master data; the next one on the same folder is done within a few frames.
    BeginRun(5.0);
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); }));
    EndRun();

    // The worker's pictures are held until the gate opens (the main thread's own reads pass).
    struct Gate {
        std::atomic<bool> Open{false};
        std::atomic<bool> Held{false};
        std::thread::id Main = std::this_thread::get_id();
    };
    auto gate = std::make_shared<Gate>();
    struct Release {
        std::shared_ptr<Gate> G;
        ~Release() {
            G->Open = true;
            lf::render::InstallResourceLoaders();
        }
    } release{gate};
    BeginRun(5.0);
    ASSERT_TRUE(StepUntil([] { return Preloader() != nullptr; }));
    ResourceRegistry::SetLoader<lf::Texture>([gate](const std::string& path) -> std::shared_ptr<lf::Texture> {
        if (std::this_thread::get_id() != gate->Main) {
            gate->Held = true;
            // Bounded: a test that fails never leaves the worker waiting for ever.
            for (int i = 0; i < 30000 && !gate->Open; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        auto file = ResourceRegistry::ResolveFile(path, ".png");
        return file ? lf::Texture::LoadFile(file->string()) : nullptr;
    });
    ASSERT_TRUE(StepUntil([&] { return gate->Held.load(); }))
        << "the worker read every picture before the gate was set";
    // The start-up asks whether the game is still reading ahead, and waits.
    TQDataManager* data = GD::I();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->Report.IsReadingAhead);
    std::shared_ptr<std::atomic<int>> asked = std::make_shared<std::atomic<int>>(0);
    data->Report.IsReadingAhead = [asked, wired = data->Report.IsReadingAhead] {
        ++*asked;
        return wired();
    };
    ASSERT_TRUE(StepUntil([&] { return asked->load() > 0; }));
    for (int i = 0; i < 30; ++i) StepFor(1.0 / 60);
    EXPECT_TRUE(OnScene("Loading"));
    EXPECT_NE(data->Phase(), "ready");
    EXPECT_FALSE(Preloader()->IsDone());

    // Once the pictures are in, start-up goes on; the stage's first frames read none of them.
    gate->Open = true;
    ASSERT_TRUE(StepUntil([] { return OnScene("Title"); }));
    EXPECT_TRUE(Preloader()->IsDone());
    for (const std::string& path : AssetPreloader::PicturePaths())
        EXPECT_NE(ResourceRegistry::FindRegistered<lf::Texture>(path), nullptr) << path;
    const auto pictures = ResourceRegistry::LoadsOnFind<lf::Texture>();
    PlayStageFrames(5);
    EXPECT_EQ(ResourceRegistry::LoadsOnFind<lf::Texture>(), pictures);
    EndRun();
}

}  // namespace
