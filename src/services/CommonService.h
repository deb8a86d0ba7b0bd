#pragma once
// Review rule, application-version bookkeeping, the one-time notification switch-on rule and a few values
// shared between screens (stage select animation and scroll position, screen aspect factor, the stage
// music of this run). A plain object owned by the application manager, reached as SVC::Common().
//
// Reads the player record (GD::M().PlayerEntity), the parameters "can_review_Android",
// "interval_of_review", "stage_clear_count_for_review" and "stage_clear_count_for_push", and the
// cleared stage count of SVC::Stage(). Main thread only.
#include <random>
#include <string>

class CommonService {
  public:
    // Stores the screen aspect factor (TQUtil::GetAspectScale) and seeds the music draw from the
    // --seed option (the clock when none is given).
    CommonService();

    bool CanShowStageSelectAnim = false;
    float StageSelectScrollPosY = 1.0f;
    float _AspectScale = 1.0f;
    int BgmId = 0;  // index of the current stage music

    float AspectScale() const { return _AspectScale; }

    // trunc("can_review_Android") > 0.
    bool CanReview() const;
    // The running version name differs from the player's OldAppVersion.
    bool IsAppVersionUp() const;
    // On a version change: OldAppVersion takes the running version, EnableReview is set, the review
    // clear count restarts; the player record is written at once.
    void RefreshAppVersion();
    // The review rule; stamps LastReviewAppealedAt when it answers true.
    bool ShouldShowReview();
    // The notification switch-on rule; sets IsPushOnAppealed when it answers true.
    bool ShouldConfirmNotiEnable();

    // The stage music of BgmId ("bgm_pop01" .. "bgm_pop03").
    std::string GetStageBgm() const;
    // 1 .. ResourcesData::BgmStageIdMax - 1, uniformly.
    int GetStageBgmRandomId();

  private:
    std::mt19937 rng_;
};
