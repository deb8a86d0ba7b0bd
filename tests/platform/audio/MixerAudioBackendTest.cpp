// The SDL_mixer output on SDL's dummy audio driver (no sound device needed): clips of another rate and
// channel count are converted and played, one-shots end, loops go on until stopped.

#include "platform/audio/MixerAudioBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "AudioTestSupport.h"
#include "platform/audio/AudioPlayer.h"

namespace lf {
namespace {

class MixerAudioBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL reads this variable when the audio device is opened, so it has to be set before
        // Init.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // A skip in SetUp leaves out the test body, but TearDown still runs, so Shutdown is also
        // called after an Init that failed.
        if (!Audio::Init(AudioMode::Device)) GTEST_SKIP() << "SDL_mixer cannot open the dummy driver here";
        ASSERT_STREQ(Audio::Backend().Name(), "SDL_mixer");
    }
    void TearDown() override { Audio::Shutdown(); }

    // Polls every 5 ms, so a test goes on as soon as the condition holds; the deadline only bounds
    // a failing run. The last check after the loop catches a change made during the final sleep.
    template <class Pred>
    static bool WaitFor(Pred pred, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return pred();
    }
};

TEST_F(MixerAudioBackendTest, OneShotPlaysAndEnds) {
    AudioPlayer player;
    player.SetClip(testing::ClipOfSeconds(0.05, 8000));
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(WaitFor([&] { return !player.IsPlaying(); }, 3.0)) << "a 50 ms clip should end";
}

TEST_F(MixerAudioBackendTest, LoopGoesOnUntilStopped) {
    AudioPlayer player;
    player.SetClip(testing::ClipOfSeconds(0.03, 22050));
    player.SetLoop(true);
    player.SetVolume(0.5f);
    player.Play();
    // 200 ms is more than six passes of the 30 ms clip, so a player that ignored the loop flag
    // would have ended by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(player.IsPlaying());
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(MixerAudioBackendTest, ManyPlayersGetTheirOwnChannels) {
    std::vector<std::unique_ptr<AudioPlayer>> players;
    auto clip = testing::ClipOfSeconds(2.0, 8000);
    // Twelve is more than the eight channels SDL_mixer has by default. The clip lasts 2 s so that
    // the first player is still sounding when the last one has started.
    for (int i = 0; i < 12; ++i) {
        players.push_back(std::make_unique<AudioPlayer>());
        players.back()->SetClip(clip);
        players.back()->Play();
    }
    for (auto& p : players) EXPECT_TRUE(p->IsPlaying());
    players[3]->Stop();
    EXPECT_FALSE(players[3]->IsPlaying());
    EXPECT_TRUE(players[4]->IsPlaying());
}

}  // namespace
}  // namespace lf
