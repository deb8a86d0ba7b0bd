// Sound effects of the audio manager: the 100 ms guard, the player pool, callbacks, lowering the music.
#include <gtest/gtest.h>

#include <set>

#include "AudioManagerTestSupport.h"

namespace lf::testing::shellaudio {
namespace {

using TQAudioManagerEffectTest = AudioManagerTest;

TEST_F(TQAudioManagerEffectTest, SameEffectWithin100MsPlaysOnceAndAgainAfterwards) {
    AudioSource* first = manager_->PlaySE("se_tap");
    ASSERT_NE(first, nullptr);
    // A null result is how PlaySE tells the caller that the guard refused the effect.
    EXPECT_EQ(manager_->PlaySE("se_tap"), nullptr) << "second tap in the same frame";
    Step(3);  // 50 ms
    // Asking for a loop does not get round the guard.
    EXPECT_EQ(manager_->PlaySE("se_tap", true), nullptr) << "still inside 100 ms";
    EXPECT_EQ(backend_->PlaysOf("se_tap"), 1);
    EXPECT_EQ(PlayingSeCount(), 1);
    // The guard goes by effect name, so se_popup starts here, at 50 ms, with a guard time of its
    // own.
    EXPECT_NE(manager_->PlaySE("se_popup"), nullptr) << "another effect is not held back";

    // Three and four frames make 7/60 s = 117 ms for se_tap, but only 4/60 s = 67 ms for se_popup,
    // so just the first name has left PlayingSeName.
    Step(4);  // 117 ms after the first start
    EXPECT_EQ(manager_->PlayingSeName, std::vector<std::string>{"se_popup"}) << "se_popup started at 50 ms";
    AudioSource* again = manager_->PlaySE("se_tap");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(backend_->PlaysOf("se_tap"), 2);
}

TEST_F(TQAudioManagerEffectTest, ManagerDestroyedWhileGuardsAndCallbacksArePending) {
    int calls = 0;
    manager_->PlaySE("se_tap");
    manager_->PlaySE("se_clear", [&calls] { ++calls; });
    SceneObject::Destroy(&manager_->Object());
    // 20 frames are 333 ms, longer than both the 100 ms guard and the 0.2 s effect.
    Step(20);  // the guard timers and the end-of-effect check would have run by now
    EXPECT_EQ(TQAudioManager::Instance(), nullptr);
    EXPECT_EQ(calls, 0) << "callbacks of a destroyed manager do not run";
}

TEST_F(TQAudioManagerEffectTest, PoolOfFiveReusesFreePlayersAndGrowsWhenAllAreBusy) {
    ASSERT_EQ(manager_->SeSourceList.size(), 5u);
    AudioSource* a = manager_->PlaySE("se_tap");
    AudioSource* b = manager_->PlaySE("se_popup");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a, manager_->SeSourceList[0].Get());
    EXPECT_EQ(b, manager_->SeSourceList[1].Get()) << "the first player is busy";

    PassEffect();
    // Both used players are free by now; the search starts at the front of the list, so the first
    // one is taken and not the next unused one.
    EXPECT_EQ(manager_->PlaySE("se_clear"), a) << "a finished player is taken again, in list order";
    EXPECT_EQ(manager_->SeSourceList.size(), 5u);

    // This frees the player of se_clear and also ends its guard, so the loop below starts with
    // five free players and no name held back.
    PassEffect();
    std::set<AudioSource*> used;
    for (const char* se : {"se_tap", "se_popup", "se_clear", "se_fusion", "se_draw", "se_camera_share"}) {
        AudioSource* s = manager_->PlaySE(se);
        ASSERT_NE(s, nullptr) << se;
        used.insert(s);
    }
    // The set holds distinct players, so a size of 6 proves that no busy player was taken over by
    // a later effect.
    EXPECT_EQ(used.size(), 6u) << "six effects at once on six players";
    ASSERT_EQ(manager_->SeSourceList.size(), 6u);
    EXPECT_EQ(PlayingSeCount(), 6);
    EXPECT_EQ(&manager_->SeSourceList[5]->Object(), &manager_->Object()) << "new players sit on the manager";
}

TEST_F(TQAudioManagerEffectTest, EffectTakesTheVolumeAndLoopFlagAtItsStart) {
    manager_->SetSEVolume(0.4f);
    AudioSource* looped = manager_->PlaySE("se_draw", true);
    ASSERT_NE(looped, nullptr);
    EXPECT_FLOAT_EQ(looped->Volume(), 0.4f);
    // The SE volume is read when an effect starts; setting it to 0 reaches se_tap below but not
    // the loop that is already running.
    manager_->SetSEVolume(0.0f);
    EXPECT_FLOAT_EQ(looped->Volume(), 0.4f) << "an effect already playing keeps its volume";

    AudioSource* muted = manager_->PlaySE("se_tap");
    ASSERT_NE(muted, nullptr) << "a silent effect still starts";
    EXPECT_FLOAT_EQ(muted->Volume(), 0.0f);
    EXPECT_TRUE(muted->IsPlaying());

    Step(30);  // 0.5 s: the looped one plays on, the one-shot is over
    EXPECT_TRUE(looped->IsPlaying());
    EXPECT_FALSE(muted->IsPlaying());
    // A looped effect does not end by itself, so its caller has to stop it through the returned
    // player.
    looped->Stop();
    ASSERT_EQ(backend_->Plays.size(), 2u);
    EXPECT_TRUE(backend_->Plays[0].Loop);
    EXPECT_FALSE(backend_->Plays[1].Loop);
}

TEST_F(TQAudioManagerEffectTest, MissingEffectPlaysNothingAndRunsTheCallbackAtOnce) {
    EXPECT_EQ(manager_->PlaySE("se_missing"), nullptr);
    int calls = 0;
    // No frame is stepped before the count is checked: the callback runs inside the call, so code
    // waiting for the end of an effect is not left hanging by a missing file.
    manager_->PlaySE("se_missing", [&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(backend_->Plays.empty());
    EXPECT_TRUE(manager_->PlayingSeName.empty()) << "nothing started, nothing held back";
}

TEST_F(TQAudioManagerEffectTest, CallbackRunsWhenTheEffectHasFinished) {
    int calls = 0;
    manager_->PlaySE("se_clear", [&calls] { ++calls; });
    Step(6);  // 0.1 s of a 0.2 s effect
    EXPECT_EQ(calls, 0);
    // 6 + 9 = 15 frames are 0.25 s, just past the end of the effect at 0.2 s.
    Step(9);  // 0.25 s
    EXPECT_EQ(calls, 1);
    Step(10);
    EXPECT_EQ(calls, 1) << "once only";

    // Refused by the guard: the callback runs at once.
    manager_->PlaySE("se_tap");
    manager_->PlaySE("se_tap", [&calls] { ++calls; });
    EXPECT_EQ(calls, 2);
}

TEST_F(TQAudioManagerEffectTest, StopAllSeStopsEveryEffectAndLaterEffectsGetNewPlayers) {
    AudioSource* looped = manager_->PlaySE("se_draw", true);
    ASSERT_NE(looped, nullptr);
    // The raw pointer must not be used once the component has been removed. The handle can still
    // be tested then and reads as false.
    Handle<AudioSource> loopedHandle(looped);
    manager_->PlaySE("se_tap");
    manager_->StopAllSE();
    // The player is stopped at once but removed by the next frame, so the pointer may still be
    // read here.
    EXPECT_FALSE(looped->IsPlaying());
    EXPECT_TRUE(manager_->SeSourceList.empty());

    AudioSource* next = manager_->PlaySE("se_clear");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->IsPlaying());
    // The pool is not filled up to five again; it grows by one player for the effect that needs
    // it.
    EXPECT_EQ(manager_->SeSourceList.size(), 1u);
    Step(1);
    EXPECT_FALSE(loopedHandle) << "the dropped players are removed from the object";
    EXPECT_TRUE(next->IsPlaying());
    EXPECT_TRUE(manager_->BgmSource) << "the music player is not an effect player";
}

TEST_F(TQAudioManagerEffectTest, RandomEffectPicksFromTheListOnly) {
    const std::vector<std::string> names{"se_tap", "se_fusion"};
    std::set<std::string> heard;
    for (int i = 0; i < 40; ++i) {
        manager_->PlayRandomSe(names);
        // No time passes in this loop, so the guard would refuse every repeat of a name. Emptying
        // its list lets all 40 picks play.
        manager_->PlayingSeName.clear();
    }
    for (auto& p : backend_->Plays) {
        heard.insert(p.Clip);
        EXPECT_FALSE(p.Loop);
    }
    EXPECT_EQ(heard, (std::set<std::string>{"se_tap", "se_fusion"}));
    const auto before = backend_->Plays.size();
    // An empty list has nothing to pick from and must simply play nothing.
    manager_->PlayRandomSe({});
    EXPECT_EQ(backend_->Plays.size(), before);
}

TEST_F(TQAudioManagerEffectTest, SmallBgmLowersTheMusicWhileTheEffectPlays) {
    struct Case {
        float Scale;
        float PlayerVolume;
        float During;
    };
    // During is Scale x PlayerVolume: 0.5 x 0.8 = 0.4, and 0 x 0.6 = 0, which silences the music
    // for the length of the effect.
    for (const Case& c : {Case{0.5f, 0.8f, 0.4f}, Case{0.0f, 0.6f, 0.0f}}) {
        auto host = std::make_shared<FakeAudioHost>();
        host->Scale = c.Scale;
        host->PlayerBgmVolume = c.PlayerVolume;
        FakeAudioHost::Install(host);
        manager_->PlayBGM("bgm_pop00");
        manager_->SetBgmVolume(c.PlayerVolume);
        manager_->PlaySEWithSmallBGM("se_clear");
        EXPECT_FLOAT_EQ(manager_->BgmVolume, c.During);
        EXPECT_FLOAT_EQ(manager_->BgmSource->Volume(), c.During);
        // Besides ending the effect, this lets the guard on se_clear run out, so the second case
        // can start the same effect.
        PassEffect();
        EXPECT_FLOAT_EQ(manager_->BgmVolume, c.PlayerVolume) << "back to the player's volume";
        EXPECT_FLOAT_EQ(manager_->BgmSource->Volume(), c.PlayerVolume);
    }
}

TEST_F(TQAudioManagerEffectTest, SmallBgmWithoutHostRestoresTheLastSetVolume) {
    manager_->PlayBGM("bgm_pop00");
    manager_->SetBgmVolume(0.7f);
    // Lowering the music must not overwrite the remembered volume: with no host to ask, the 0.7
    // set above is the only value to go back to.
    manager_->PlaySEWithSmallBGM("se_clear");
    EXPECT_FLOAT_EQ(manager_->BgmVolume, 0.0f) << "no parameter reads as 0";
    PassEffect();
    EXPECT_FLOAT_EQ(manager_->BgmVolume, 0.7f);
}

}  // namespace
}  // namespace lf::testing::shellaudio
