// Music of the audio manager: the same music keeps playing (also across scenes and a re-entered first
// scene), stage music cycling, volumes, muting for advertisements, a volume set from another thread.
#include <gtest/gtest.h>

#include <thread>

#include "AudioManagerTestSupport.h"

namespace lf::testing::shellaudio {
namespace {

using TQAudioManagerMusicTest = AudioManagerTest;

TEST_F(TQAudioManagerMusicTest, SameMusicKeepsPlayingAcrossScenesAndIsNotRestarted) {
    manager_->PlayBGM("bgm_pop00");
    ASSERT_TRUE(manager_->IsBGMPlaying());
    EXPECT_TRUE(backend_->Plays.back().Loop);
    Step(10);
    ASSERT_TRUE(SceneManager::LoadScene("AudioManagerOther"));
    Step(2);
    ASSERT_EQ(TQAudioManager::Instance(), manager_);
    // The music already plays, so this request, like the one after the return to the first scene,
    // must leave it alone. The single recorded Play at the end proves it.
    manager_->PlayBGM("bgm_pop00");
    // The first scene again: its copy of the manager destroys itself and the music goes on.
    ASSERT_TRUE(SceneManager::LoadScene("AudioManagerFirst"));
    Step(2);
    ASSERT_EQ(TQAudioManager::Instance(), manager_);
    manager_->PlayBGM("bgm_pop00");
    Step(90);  // 1.5 s of a 1 s clip: it loops
    EXPECT_TRUE(manager_->IsBGMPlaying());
    EXPECT_EQ(backend_->PlaysOf("bgm_pop00"), 1) << "never restarted";

    manager_->PlayBGM("bgm_pop01");
    EXPECT_EQ(manager_->BgmSource->Clip()->Name(), "bgm_pop01");
    EXPECT_TRUE(manager_->IsBGMPlaying());
    EXPECT_EQ(backend_->PlaysOf("bgm_pop01"), 1);
}

TEST_F(TQAudioManagerMusicTest, StageMusicFollowsTheCycle) {
    // The cycle is three pieces long: 3 wraps round to bgm_pop01 and 4 gets the same music as 1.
    // bgm_pop00 does not appear in these stages.
    const std::vector<std::pair<int, std::string>> cases{
        {1, "bgm_pop02"}, {2, "bgm_pop03"}, {3, "bgm_pop01"}, {4, "bgm_pop02"}};
    for (auto& [number, name] : cases) {
        manager_->PlayStageBgm(number);
        ASSERT_TRUE(manager_->BgmSource->Clip()) << number;
        EXPECT_EQ(manager_->BgmSource->Clip()->Name(), name) << number;
        EXPECT_TRUE(manager_->IsBGMPlaying());
    }
    manager_->PlayStageBgm(4);  // a retry asks for the same number: the music goes on
    // One start for stage 1 and one for the first request of stage 4; the retry adds none.
    EXPECT_EQ(backend_->PlaysOf("bgm_pop02"), 2);
}

TEST_F(TQAudioManagerMusicTest, StopAndMissingMusic) {
    manager_->PlayBGM("bgm_pop00");
    manager_->StopBGM();
    EXPECT_FALSE(manager_->IsBGMPlaying());
    // Stopping also drops the clip, so a later request for the same music is not mistaken for one
    // that is still playing.
    EXPECT_EQ(manager_->BgmSource->Clip(), nullptr);
    manager_->PlayBGM("bgm_pop00");
    EXPECT_TRUE(manager_->IsBGMPlaying()) << "after a stop the same music starts again";
    EXPECT_EQ(backend_->PlaysOf("bgm_pop00"), 2);

    // The missing name still replaces the current music: bgm_pop00 ends instead of playing on
    // under the wrong request.
    manager_->PlayBGM("bgm_missing");
    EXPECT_EQ(manager_->BgmSource->Clip(), nullptr);
    EXPECT_FALSE(manager_->IsBGMPlaying()) << "a missing file plays silence";
}

TEST_F(TQAudioManagerMusicTest, VolumesReachTheMusicPlayer) {
    manager_->PlayBGM("bgm_pop00");
    // The voice of the running music lets the loop check the volume at all three levels: the
    // manager, its player and the audio output.
    const int voice = backend_->Plays.back().Voice;
    for (float v : {0.3f, 0.0f, 1.0f}) {
        manager_->SetBgmVolume(v);
        EXPECT_FLOAT_EQ(manager_->BgmVolume, v);
        EXPECT_FLOAT_EQ(manager_->BgmSource->Volume(), v);
        EXPECT_FLOAT_EQ(backend_->Volume(voice), v) << "applies to the music already playing";
    }
    manager_->StopBGM();
    // A volume set while nothing plays is kept and used for the next start.
    manager_->SetBgmVolume(0.25f);
    manager_->PlayBGM("bgm_pop01");
    EXPECT_FLOAT_EQ(backend_->Plays.back().Volume, 0.25f) << "new music starts at BgmVolume";
}

TEST_F(TQAudioManagerMusicTest, VolumeFromAnotherThreadIsAppliedOnTheMainThread) {
    manager_->SetBgmVolume(1.0f);
    std::thread worker([this] { manager_->SetBgmVolume(0.2f); });
    // After the join the call has surely been made, so the unchanged 1.0 shows that it was put off
    // rather than not yet run. The next frame applies it.
    worker.join();
    EXPECT_FLOAT_EQ(manager_->BgmVolume, 1.0f);
    Step(1);
    EXPECT_FLOAT_EQ(manager_->BgmVolume, 0.2f);
    EXPECT_FLOAT_EQ(manager_->BgmSource->Volume(), 0.2f);
}

TEST_F(TQAudioManagerMusicTest, AdvertisementMutesAndRestoresThePlayersVolume) {
    auto host = std::make_shared<FakeAudioHost>();
    host->PlayerBgmVolume = 0.8f;
    FakeAudioHost::Install(host);
    manager_->PlayBGM("bgm_pop00");
    // Set to the same value the host reports, as the restore asks the host for the player's
    // volume.
    manager_->SetBgmVolume(0.8f);
    manager_->MuteBgmForAd();
    EXPECT_FLOAT_EQ(manager_->BgmVolume, 0.0f);
    EXPECT_FLOAT_EQ(manager_->BgmSource->Volume(), 0.0f);
    EXPECT_TRUE(manager_->IsBGMPlaying()) << "muted, not stopped";
    manager_->RestoreBgmAfterAd();
    EXPECT_FLOAT_EQ(manager_->BgmVolume, 0.8f);
    EXPECT_FLOAT_EQ(manager_->BgmSource->Volume(), 0.8f);

    // Music switched off by the player: the advertisement does not touch the volume.
    host->PlayerBgmVolume = 0.0f;
    // 0.5 differs from the host's 0 on purpose. Muting leaves 0.5 as it is because the player's
    // volume is 0, and restoring then sets the host's 0, not the 0.5 from before.
    manager_->SetBgmVolume(0.5f);
    manager_->MuteBgmForAd();
    EXPECT_FLOAT_EQ(manager_->BgmVolume, 0.5f);
    manager_->RestoreBgmAfterAd();
    EXPECT_FLOAT_EQ(manager_->BgmVolume, 0.0f);
}

TEST_F(TQAudioManagerMusicTest, AdvertisementWithoutHostRestoresTheLastSetVolume) {
    manager_->PlayBGM("bgm_pop00");
    manager_->SetBgmVolume(0.6f);
    // Having no host is not the same as a player volume of 0: the music is muted here. The 0 set
    // by muting is not remembered as the last set volume, so the restore finds 0.6.
    manager_->MuteBgmForAd();
    EXPECT_FLOAT_EQ(manager_->BgmVolume, 0.0f);
    manager_->RestoreBgmAfterAd();
    EXPECT_FLOAT_EQ(manager_->BgmVolume, 0.6f);
}

}  // namespace
}  // namespace lf::testing::shellaudio
