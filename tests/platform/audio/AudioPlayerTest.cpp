/*
 * Tests when a player counts as playing, with no sound device and no waiting. ManualAudioClock
 * installs a silent output that reads the time from its now field, so a test starts a clip, adds
 * seconds to now and asks the player again. Volume and loop position are read from the silent
 * output by voice number, where 0 is the first voice created. The output is global, so each player
 * test makes its own clock before any player.
 */
#include "platform/audio/AudioPlayer.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/Haptics.h"

namespace lf {
namespace {

using testing::ClipOfSeconds;
using testing::ManualAudioClock;

struct TimingCase {
    double clipSeconds;
    bool loop;
    // Seconds after Play at which the player is asked.
    double at;
    bool playing;
};

class AudioPlayerTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(AudioPlayerTiming, PlaysForItsLengthOrUntilStoppedWhenLooping) {
    const TimingCase c = GetParam();
    // Declared before the player so that it is destroyed after it; its destructor shuts the output
    // down.
    ManualAudioClock clock;
    AudioPlayer player;
    player.SetClip(ClipOfSeconds(c.clipSeconds));
    player.SetLoop(c.loop);
    player.Play();
    clock.now += c.at;
    EXPECT_EQ(player.IsPlaying(), c.playing)
        << "clip " << c.clipSeconds << " s, loop " << c.loop << ", at " << c.at << " s";
}

// The end is exclusive: a 0.5 s clip still plays at 0.499 s but not at 0.5 s. A looping clip has
// no end, even after an hour.
INSTANTIATE_TEST_SUITE_P(
    SilentBackend, AudioPlayerTiming,
    ::testing::Values(TimingCase{0.5, false, 0.0, true}, TimingCase{0.5, false, 0.4, true},
                      TimingCase{0.5, false, 0.499, true}, TimingCase{0.5, false, 0.5, false},
                      TimingCase{0.5, false, 0.6, false}, TimingCase{0.5, true, 0.6, true},
                      TimingCase{0.5, true, 1.2, true}, TimingCase{0.5, true, 3600.0, true}));

TEST(AudioPlayer, LoopPositionRestartsAtTheClipsEnd) {
    ManualAudioClock clock;
    AudioPlayer player;
    player.SetClip(ClipOfSeconds(0.5));
    player.SetLoop(true);
    player.Play();
    clock.now += 1.2;
    // The voice is the first one created on this output.
    EXPECT_NEAR(clock.silent->Position(0), 0.2, 1e-9);
}

TEST(AudioPlayer, StopEndsPlayingAtOnceAndPlayRestartsFromTheBeginning) {
    ManualAudioClock clock;
    AudioPlayer player;
    player.SetClip(ClipOfSeconds(0.5));
    player.SetLoop(true);
    player.Play();
    clock.now += 0.3;
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    player.SetLoop(false);
    player.Play();
    clock.now += 0.4;  // 0.7 s after the first start, 0.4 s after the restart
    // Counted from the first start, 0.7 s would be past the clip's 0.5 s, so playing here proves
    // that the position was reset.
    EXPECT_TRUE(player.IsPlaying());
    clock.now += 0.2;
    EXPECT_FALSE(player.IsPlaying());
}

TEST(AudioPlayer, WithoutAClipNothingPlays) {
    ManualAudioClock clock;
    AudioPlayer player;
    player.Play();
    EXPECT_FALSE(player.IsPlaying());
    // Zero seconds gives a clip without samples, which is treated like having no clip.
    player.SetClip(ClipOfSeconds(0.0));
    player.Play();
    EXPECT_FALSE(player.IsPlaying());
}

TEST(AudioPlayer, ChangingTheClipStopsTheOldSound) {
    ManualAudioClock clock;
    AudioPlayer player;
    player.SetClip(ClipOfSeconds(1.0));
    player.Play();
    player.SetClip(ClipOfSeconds(1.0));
    // The new clip doesn't start by itself, even though it is just as long; it needs another Play.
    EXPECT_FALSE(player.IsPlaying());
}

TEST(AudioPlayer, VolumeIsClampedAndReachesTheSoundAlreadyPlaying) {
    ManualAudioClock clock;
    AudioPlayer player;
    player.SetClip(ClipOfSeconds(1.0));
    player.SetVolume(0.25f);
    player.Play();
    // A volume set before Play is handed to the voice when it starts, and later changes reach that
    // same voice.
    EXPECT_FLOAT_EQ(clock.silent->Volume(0), 0.25f);
    player.SetVolume(0.75f);
    EXPECT_FLOAT_EQ(clock.silent->Volume(0), 0.75f);
    player.SetVolume(3.0f);
    // Values outside 0 to 1 move to the nearer end: 3 becomes 1 and -1 becomes 0.
    EXPECT_FLOAT_EQ(player.Volume(), 1.0f);
    player.SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(player.Volume(), 0.0f);
    // A silent volume still plays (and so still reports playing).
    EXPECT_TRUE(player.IsPlaying());
}

TEST(AudioPlayer, PlayersHaveTheirOwnVoices) {
    ManualAudioClock clock;
    AudioPlayer a, b;
    a.SetClip(ClipOfSeconds(0.5));
    b.SetClip(ClipOfSeconds(2.0));
    a.Play();
    b.Play();
    clock.now += 1.0;
    // After 1 s the 0.5 s clip has ended while the 2 s clip goes on, so neither player's timing
    // affects the other.
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_TRUE(b.IsPlaying());
    b.Stop();
    EXPECT_FALSE(b.IsPlaying());
}

TEST(AudioPlayer, AChangeOfOutputLeavesPlayersStoppedButUsable) {
    ManualAudioClock clock;
    AudioPlayer player;
    player.SetClip(ClipOfSeconds(1.0));
    player.Play();
    {
        // The new output reads the same clock, but clock.silent still points at the first one, so
        // only the player is asked from here on.
        auto next = std::make_unique<SilentAudioBackend>([&] { return clock.now; });
        Audio::Use(std::move(next));
    }
    EXPECT_FALSE(player.IsPlaying());
    // The player keeps its clip across the change, so Play works without another SetClip.
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
}

TEST(Haptics, RecordsEachVibrationInOrder) {
    // The record is shared by the whole process, so vibrations from earlier tests must be dropped
    // first.
    Haptics::Clear();
    Haptics::Vibrate(HapticStyle::Heavy);
    Haptics::Vibrate(HapticStyle::Selection);
    EXPECT_EQ(Haptics::Recorded(), (std::vector<HapticStyle>{HapticStyle::Heavy, HapticStyle::Selection}));
    Haptics::Clear();
    EXPECT_EQ(Haptics::Count(), 0u);
}

}  // namespace
}  // namespace lf
