// The application manager's hooks (TQGameManager::Hooks): current for its lifetime, and what the layers
// below reach through them lands in the manager's services and state.
#include <gtest/gtest.h>

#include <string>

#include "audio/TQAudioManager.h"
#include "core/TQGameManager.h"
#include "data/master/TQDataManagerModel.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "support/GameHarness.h"
#include "ui/popup/PopupHooks.h"
#include "util/GameHooks.h"

namespace {

TEST(TQGameManagerHooksTest, TheManagersHooksAreCurrentWhileItLivesAndAllSet) {
    // The address is taken before any harness exists, so it names the hooks that must be current
    // again once the manager is gone. The inner scope ends the harness, and with it the manager,
    // before that comparison.
    GameHooks* Shared = &GameHooks::Current();
    {
        lf::testing::GameHarness Game;
        TQGameManager* M = Game.GameManager();
        ASSERT_NE(M, nullptr);
        EXPECT_EQ(&GameHooks::Current(), &M->Hooks);
        const GameHooks& H = M->Hooks;
        EXPECT_TRUE(H.SetCanDraw);
        EXPECT_TRUE(H.PlaySE);
        EXPECT_TRUE(H.StoreMaintenanceFlag);
        EXPECT_TRUE(H.ShowRetryPopup);
        EXPECT_TRUE(H.GetParam);
        EXPECT_TRUE(H.GetPlayerBgmVolume);
        EXPECT_EQ(H.ServerTimeHost, TQDataManagerModel::ServerTimeBase());
    }
    EXPECT_EQ(&GameHooks::Current(), Shared);
    EXPECT_FALSE(GameHooks::Current().SetCanDraw);
}

TEST(TQGameManagerHooksTest, WhatTheLayersBelowAskReachesTheManager) {
    lf::testing::GameHarness Game({.Params = {{"bgm_scale_in_playing_se", 0.25f}}});
    TQGameManager* M = Game.GameManager();
    // The flag starts as true so that the first hook call has something to change. Without this a
    // hook that did nothing could pass the first check.
    SVC::Stage().CanDraw = true;
    PopupHooks::CanDraw(false);
    EXPECT_FALSE(SVC::Stage().CanDraw);
    PopupHooks::CanDraw(true);
    EXPECT_TRUE(SVC::Stage().CanDraw);

    M->IsInMaintenance = false;
    // The call goes through the current hooks and not through M, so it also proves that the
    // manager's own set is the one in use.
    GameHooks::Current().StoreMaintenanceFlag(true);
    EXPECT_TRUE(M->IsInMaintenance);

    EXPECT_FLOAT_EQ(GameHooks::Current().GetParam("bgm_scale_in_playing_se"), 0.25f);
    EXPECT_FLOAT_EQ(GameHooks::Current().GetParam("no_such_param"), 0.0f);
    Game.Model().PlayerEntity.Value().BgmVolume = 0.4f;
    EXPECT_FLOAT_EQ(GameHooks::Current().GetPlayerBgmVolume(), 0.4f);
    TQAudioManager* Audio = Game.AudioManager();
    ASSERT_NE(Audio, nullptr);
    // 0.9 differs from the player's 0.4, so the final 0.4 can only come from the player's entity
    // and not from the volume set here.
    Audio->SetBgmVolume(0.9f);
    Audio->MuteBgmForAd();
    Audio->RestoreBgmAfterAd();  // back to the player's volume, which the audio manager reads there
    EXPECT_FLOAT_EQ(Audio->BgmVolume, 0.4f);
}

}  // namespace
