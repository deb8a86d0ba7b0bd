/*
 * Decides when the player may be asked for a review or for notifications, tracks version changes
 * and draws stage music. Thresholds come from SVC::GetParam, the cleared count from SVC::Stage(),
 * and the stored state from the player record, read with Peek() and changed through Value().
 * RefreshAppVersion sets the EnableReview flag that ShouldShowReview requires.
 */
#include "services/CommonService.h"

#include <chrono>
#include <climits>
#include <cstdint>

#include "data/master/TQDataManagerModel.h"
#include "data/master/TQTimeUtil.h"
#include "platform/app/Options.h"
#include "services/PushService.h"
#include "services/SVC.h"
#include "services/StageService.h"
#include "util/ResourcesData.h"
#include "util/TQAppVersion.h"
#include "util/TQUtil.h"

namespace {
std::mt19937::result_type InitialSeed() {
    const long long seed = lf::app::CurrentOptions().Seed;
    // A seed of 0 or more makes the music draws repeatable; a negative one falls through to the
    // clock.
    if (seed >= 0) return static_cast<std::mt19937::result_type>(seed);
    return static_cast<std::mt19937::result_type>(
        std::chrono::steady_clock::now().time_since_epoch().count());
}

// A parameter truncated toward zero; values beyond the 64-bit range (or NaN) are clamped rather than
// converted with undefined behaviour.
std::int64_t TruncParam64(float Value) {
    if (!(Value == Value)) return 0;
    // The bound lies just below 2^63 (about 9.223e18), so every value that passes both checks fits
    // the cast.
    if (Value >= 9.2e18f) return INT64_MAX;
    if (Value <= -9.2e18f) return INT64_MIN;
    return static_cast<std::int64_t>(Value);
}
}  // namespace

CommonService::CommonService() : _AspectScale(TQUtil::GetAspectScale()), rng_(InitialSeed()) {}

bool CommonService::CanReview() const {
    return SVC::GetParam("can_review_Android") >= 1.0f;  // trunc(value) > 0
}

bool CommonService::IsAppVersionUp() const {
    return TQAppVersion::GetAppVersion() != GD::M().PlayerEntity.Peek().OldAppVersion;
}

void CommonService::RefreshAppVersion() {
    if (!IsAppVersionUp()) return;
    auto& player = GD::M().PlayerEntity.Value();
    player.OldAppVersion = TQAppVersion::GetAppVersion();
    player.EnableReview = true;
    player.StageClearCountForReview = 0;
    GD::M().SavePlayerEntity();
}

bool CommonService::ShouldShowReview() {
    if (!CanReview()) return false;
    auto& model = GD::M();
    if (!model.PlayerEntity.Peek().EnableReview) return false;
    const std::int64_t now = TQTimeUtil::GetNow();
    const std::int64_t last = model.PlayerEntity.Peek().LastReviewAppealedAt;
    const std::int64_t interval = TruncParam64(SVC::GetParam("interval_of_review"));
    std::int64_t nextAllowed = 0;
    // A sum beyond the 64-bit range lies in the future of any clock.
    const bool overflow = __builtin_add_overflow(last, interval, &nextAllowed);
    // A last of 0 skips the wait. With last 1000 and interval 600, calls are refused until now
    // reaches 1600.
    if (last > 0 && (overflow ? interval > 0 : now < nextAllowed)) return false;
    const auto cleared = static_cast<float>(SVC::Stage().GetAllClearStageCount());
    if (cleared < SVC::GetParam("stage_clear_count_for_review")) return false;
    // Stamped only after every test has passed, so a refusal does not restart the interval. Unlike
    // RefreshAppVersion, no save is made here.
    model.PlayerEntity.Value().LastReviewAppealedAt = now;
    return true;
}

bool CommonService::ShouldConfirmNotiEnable() {
    const auto cleared = static_cast<float>(SVC::Stage().GetAllClearStageCount());
    // The count is tested first because ShouldShowPushPermission uses up its single true answer
    // when called.
    if (SVC::GetParam("stage_clear_count_for_push") <= cleared) return SVC::Push().ShouldShowPushPermission();
    return false;
}

std::string CommonService::GetStageBgm() const {
    return ResourcesData::GetStageBgm(BgmId);
}

int CommonService::GetStageBgmRandomId() {
    // Both bounds are inclusive, so BgmStageIdMax must be at least 2 for the range to be valid.
    std::uniform_int_distribution<int> draw(1, ResourcesData::BgmStageIdMax - 1);
    return draw(rng_);
}
