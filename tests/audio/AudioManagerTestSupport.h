#pragma once
// Shared set-up of the audio manager tests: a headless engine with the audio manager in a first scene that
// keeps it, a silent output on the app's clock that records every Play, and clips registered by path.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/TQAudioManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/resources/ResourceRegistry.h"
#include "support/EngineTest.h"
#include "util/GameHooks.h"

namespace lf::testing::shellaudio {

// The silent output, with a record of each Play (voice, clip name, volume, loop).
class RecordingAudioBackend final : public AudioBackend {
  public:
    struct PlayCall {
        int Voice;
        std::string Clip;
        float Volume;
        bool Loop;
    };
    // The clock is passed as a function, so the silent output can read the current time whenever
    // it needs it.
    RecordingAudioBackend() : silent_([] { return Audio::SilentClockNow(); }) {}
    const char* Name() const override { return "recording"; }
    int CreateVoice() override { return silent_.CreateVoice(); }
    void DestroyVoice(int voice) override { silent_.DestroyVoice(voice); }
    void Play(int voice, std::shared_ptr<const AudioClip> clip, float volume, bool loop) override {
        // Recorded before the clip is moved on, since the name could not be read from the pointer
        // afterwards. A null clip is recorded with an empty name.
        Plays.push_back({voice, clip ? clip->Name() : std::string(), volume, loop});
        silent_.Play(voice, std::move(clip), volume, loop);
    }
    void Stop(int voice) override { silent_.Stop(voice); }
    void SetVolume(int voice, float volume) override { silent_.SetVolume(voice, volume); }
    bool IsPlaying(int voice) const override { return silent_.IsPlaying(voice); }
    float Volume(int voice) const { return silent_.Volume(voice); }

    int PlaysOf(const std::string& clip) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (auto& p : Plays) n += p.Clip == clip;
        return n;
    }
    std::vector<PlayCall> Plays;

  private:
    SilentAudioBackend silent_;
};

// Mono silence of the given length: 0.2 s at 8000 samples per second is 1600 zero samples. Only
// the name and the length matter to the tests.
inline std::shared_ptr<AudioClip> NamedClip(const std::string& name, double seconds, int rate = 8000) {
    return std::make_shared<AudioClip>(
        name, rate, 1, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * rate), 0));
}

class AudioManagerTest : public EngineTest {
  protected:
    void SetUp() override {
        auto backend = std::make_unique<RecordingAudioBackend>();
        backend_ = backend.get();
        Audio::Use(std::move(backend));
        EngineTest::SetUp();
        // Effects of 0.2 s, music of 1 s (looped).
        for (const char* se : {"se_tap", "se_popup", "se_clear", "se_fusion", "se_draw", "se_camera_share"})
            Register(TQAudioManager::SePathPrefix + se, NamedClip(se, 0.2));
        for (const char* bgm : {"bgm_pop00", "bgm_pop01", "bgm_pop02", "bgm_pop03"})
            Register(TQAudioManager::BgmPathPrefix + bgm, NamedClip(bgm, 1.0));
        SceneManager::RegisterScene("AudioManagerFirst", [](Scene&) {
            SceneObject::Create("AudioManager")->AddComponent<TQAudioManager>();
        });
        SceneManager::RegisterScene("AudioManagerOther", [](Scene&) {});
        ASSERT_TRUE(Driver().Start("AudioManagerFirst"));
        Step(1);
        manager_ = TQAudioManager::Instance();
        ASSERT_NE(manager_, nullptr);
    }
    void TearDown() override {
        EngineTest::TearDown();
        for (auto& path : registered_) ResourceRegistry::Unregister<AudioClip>(path);
        Audio::Shutdown();
        GameHooks::ResetForTests();
    }
    void Register(const std::string& path, std::shared_ptr<AudioClip> clip) {
        ResourceRegistry::Register<AudioClip>(path, std::move(clip));
        registered_.push_back(path);
    }
    // Frames of 1/60 s: 7 frames pass the 100 ms guard, 15 frames outlast a 0.2 s effect.
    void PassGuard() { Step(7); }
    void PassEffect() { Step(15); }

    int PlayingSeCount() const {
        int n = 0;
        // An empty handle in the list counts as not playing.
        for (auto& s : manager_->SeSourceList) n += s && s->IsPlaying();
        return n;
    }

    TQAudioManager* manager_ = nullptr;
    RecordingAudioBackend* backend_ = nullptr;

  private:
    std::vector<std::string> registered_;
};

// Fixed answers to what the audio manager asks of the game (GameHooks' GetParam and GetPlayerBgmVolume);
// Install puts them into the current hooks (the fixture empties them again).
struct FakeAudioHost {
    float Scale = 0.0f;
    float PlayerBgmVolume = 1.0f;
    static void Install(const std::shared_ptr<FakeAudioHost>& Host) {
        GameHooks::Current().GetParam = [Host](const std::string& Key) {
            return Key == TQAudioManager::BgmScaleInPlayingSeKey ? Host->Scale : 0.0f;
        };
        GameHooks::Current().GetPlayerBgmVolume = [Host] { return Host->PlayerBgmVolume; };
    }
};

}  // namespace lf::testing::shellaudio
