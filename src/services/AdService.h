#pragma once
// When the game may show a full-screen advertisement (after a result, on a retry) and whether the ad gift
// is on offer; shows interstitials and rewarded videos through the mediation SDK with success and close
// actions, mutes the music while an advertisement covers the game, and keeps the medium-rectangle banner
// that the stage result shows. Plain service object created once by the application manager (SVC::Ad()).
//
// Every frequency is a master-data parameter and every placement an SDK identifier; the times of the last
// advertisements live in the player record, so the rules hold across launches:
//   interval test     LastDisplayedInstAdAt > 0 and now < LastDisplayedInstAdAt + "interval_of_fullscreen_ad"
//                     refuses an interstitial (0 never refuses)
//   after a result    interval test, then cleared stages >= "stage_clear_count_for_fullscreen_ad", then a
//   draw:
//                     allowed when "rate_of_fullscreen_ad_in_result" >= r / 100
//   on a retry        interval test, then CurrentRetryCount a multiple of "retry_count_for_fullscreen_ad",
//                     then a draw against "rate_of_fullscreen_ad_in_retry"
//   the ad gift       a draw every time; a gift flag that is off turns on when "rate_of_ad_gift" <= r / 100
//                     and LastDisplayedVideoAdAt <= now; once on it stays on until the gift is taken
// A draw takes r uniformly from 1 to 99 and compares as floats. The draws come from a generator seeded
// from the --seed option (or the clock); SetSeed and DrawOverride let tests fix them.
//
// The close action of ShowFullScreenAd runs exactly once: when the interstitial closes or fails to show,
// or at once when none is ready (then LastDisplayedInstAdAt is still updated, so the interval restarts).
// ShowRewardVideoAd runs the success action when the reward is granted and the close action when the
// video is closed, when none is available, or when it fails to show (the failure also restores the music
// and the footer banner; nothing is granted).
//
// The SDK's events reach the stored callbacks through the two scene components ShowInterstitialScript and
// ShowRewardedVideoScript; without them nothing stored runs. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "platform/rx/Subscription.h"

namespace lf::sdk {
class RectangleBanner;
}
struct PlayerEntity;

class AdService {
  public:
    using Action = std::function<void()>;

    AdService();
    ~AdService();

    bool IsShowFullScreen = false;  // from the request of an interstitial until its close step has run
    bool IsShowVideo = false;       // from the request of a rewarded video until its restore step has run
    Action FullScreenAdSuccessCB;
    Action FullScreenAdFailedCB;
    Action FullScreenAdClosedCB;
    Action VideoAdSuccessCB;
    Action VideoAdFailedCB;
    Action VideoAdClosedCB;
    std::shared_ptr<lf::sdk::RectangleBanner> RectangleBanner;  // the newest medium-rectangle banner
    bool IsShowRectangleBanner = false;                         // the rectangle banner is meant to be visible

    bool CanShowFullScreenAdInResult();
    bool CanShowFullScreenAdInRetry();
    void ShowFullScreenAd(const std::string& Placement, Action SuccessAction, Action CloseAction);
    bool CanShowVideoAd();
    void ShowRewardVideoAd(const std::string& Placement, Action SuccessAction, Action CloseAction);

    void LoadRectangleBanner();
    void ShowRectangleBanner();
    void HideRectangleBanner();

    // ---- where the rules read the game; defaults reach the live game (GM, GD, SVC, the audio manager).
    // Tests and the debug menu replace them. ----
    struct Host {
        std::function<std::int64_t()> Now;                        // the game clock
        std::function<float(const std::string&)> GetParam;        // 0 when missing
        std::function<std::string(const std::string&)> GetSdkId;  // placeholder text when missing
        std::function<PlayerEntity*()> Player;                    // the player record in memory
        std::function<std::int32_t()> ClearStageCount;            // cleared stages over all levels
        std::function<std::int32_t()> RetryCount;                 // the current stage's retry count
        std::function<void()> StopAllSE;                          // stop every sound effect
        std::function<void()> MuteMusic;            // music to 0 (asked only when BgmVolume > 0)
        std::function<void(float)> SetMusicVolume;  // music back to a volume
    };
    Host Hooks;
    static Host DefaultHost();

    // ---- draws ----
    void SetSeed(std::uint64_t Seed) { random_.seed(Seed); }
    // When set, each draw takes its value from here instead of the generator (must give 1..99).
    std::function<int()> DrawOverride;
    // One draw: an integer from 1 to 99 inclusive.
    int Draw();

  private:
    bool PassesIntervalTest();
    float Param(const std::string& Key) const;
    PlayerEntity* Player() const;
    void MuteForAd();
    void RestoreMusic();

    std::mt19937_64 random_;
};
