// Sound players on scene objects in a headless app: timing on the app's clock, music surviving a scene
// load on an object kept across loads, effects stopped with their object.

#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/app/HeadlessDriver.h"
#include "platform/app/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/SceneObject.h"

namespace lf {
namespace {

class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Audio::Init(AudioMode::Silent);  // the silent output on the app's unscaled clock
        SceneManager::RegisterScene("AudioTestFirst", [](Scene&) {
            SceneObject* music = SceneObject::Create("Music");
            music->AddComponent<AudioSource>();
            SceneManager::DontDestroyOnLoad(music);
            SceneObject::Create("Effect")->AddComponent<AudioSource>();
        });
        SceneManager::RegisterScene("AudioTestSecond", [](Scene&) {});
        driver_ = std::make_unique<app::HeadlessDriver>(app::HeadlessConfig{.Dt = 0.1f});
        ASSERT_TRUE(driver_->Start("AudioTestFirst"));
        driver_->Step(1);
    }
    void TearDown() override {
        driver_.reset();
        Audio::Shutdown();
    }
    AudioSource* Source(const char* name) {
        SceneObject* o = driver_->Find(name);
        return o ? o->GetComponent<AudioSource>() : nullptr;
    }
    std::unique_ptr<app::HeadlessDriver> driver_;
};

TEST_F(AudioSourceTest, AClipPlaysForItsLengthInAppTime) {
    AudioSource* effect = Source("Effect");
    ASSERT_NE(effect, nullptr);
    effect->SetClip(testing::ClipOfSeconds(0.5));
    effect->Play();
    driver_->Step(4);  // 0.4 s
    EXPECT_TRUE(effect->IsPlaying());
    driver_->Step(2);  // 0.6 s
    EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(AudioSourceTest, TimeScaleDoesNotStretchSound) {
    AudioSource* effect = Source("Effect");
    effect->SetClip(testing::ClipOfSeconds(0.5));
    Time::SetTimeScale(0.0f);
    effect->Play();
    driver_->Step(6);
    Time::SetTimeScale(1.0f);
    EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(AudioSourceTest, MusicOnAKeptObjectPlaysOnAcrossASceneLoad) {
    AudioSource* music = Source("Music");
    AudioSource* effect = Source("Effect");
    ASSERT_NE(music, nullptr);
    music->SetClip(testing::ClipOfSeconds(0.5));
    music->SetLoop(true);
    music->Play();
    effect->SetClip(testing::ClipOfSeconds(10.0));
    effect->Play();
    ASSERT_TRUE(SceneManager::LoadScene("AudioTestSecond"));
    driver_->Step(12);  // 1.2 s: more than two loops
    EXPECT_EQ(Source("Effect"), nullptr) << "the effect's object went with its scene";
    ASSERT_EQ(Source("Music"), music);
    EXPECT_TRUE(music->IsPlaying());
    // The effect's voice was released, so it no longer plays (the silent output counts one voice playing).
    auto* silent = dynamic_cast<SilentAudioBackend*>(&Audio::Backend());
    ASSERT_NE(silent, nullptr);
    int playing = 0;
    for (int v = 0; v < 4; ++v) playing += silent->IsPlaying(v) ? 1 : 0;
    EXPECT_EQ(playing, 1);
}

TEST_F(AudioSourceTest, DisablingStopsTheSound) {
    AudioSource* effect = Source("Effect");
    effect->SetClip(testing::ClipOfSeconds(5.0));
    effect->Play();
    effect->SetEnabled(false);
    EXPECT_FALSE(effect->IsPlaying());
    effect->SetEnabled(true);
    effect->Play();
    driver_->Find("Effect")->SetActive(false);
    EXPECT_FALSE(effect->IsPlaying());
}

}  // namespace
}  // namespace lf
