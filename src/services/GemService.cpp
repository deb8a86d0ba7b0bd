/*
 * Reads and changes the gem balance on the player record, with amounts taken from parameters.
 * Clock, parameters and record are reached through the Host functions, so the same rules run on
 * the live game or on substitutes. Grants go through Player(), while BuyHint first asks CanBuyHint
 * and then spends HintPrice.
 */
#include "services/GemService.h"

#include <cmath>
#include <limits>

#include "data/entities/PlayerEntity.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"
#include "data/master/TQTimeUtil.h"
#include "services/SVC.h"

namespace {

template <class Int>
Int Trunc(float Value) {
    // NaN is handled first because it would fail both range comparisons and reach the cast.
    if (std::isnan(Value)) return 0;
    const double t = std::trunc(static_cast<double>(Value));
    // For 64 bits the maximum rounds up to 2^63 as a double, so equality must be caught too;
    // casting that value would be undefined.
    if (t >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    if (t <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    return static_cast<Int>(t);
}

}  // namespace

GemService::Host GemService::DefaultHost() {
    Host h;
    h.Now = [] { return TQTimeUtil::GetNow(); };
    h.GetParam = [](const std::string& Key) { return SVC::GetParam(Key); };
    h.Player = []() -> PlayerEntity* {
        auto* dm = TQDataManager::Instance();
        // Null here is what lets the methods below answer 0 or false before the data manager has
        // its model.
        if (!dm || !dm->TQDataManagerModel) return nullptr;
        return &dm->TQDataManagerModel->PlayerEntity.Value();
    };
    return h;
}

float GemService::Param(const std::string& Key) const {
    return hooks_.GetParam ? hooks_.GetParam(Key) : 0.0f;
}

PlayerEntity* GemService::Player() const {
    return hooks_.Player ? hooks_.Player() : nullptr;
}

std::int32_t GemService::Gem() const {
    auto* p = Player();
    return p ? p->Gem.Get() : 0;
}

std::int32_t GemService::AdGiftAmount() const {
    return Trunc<std::int32_t>(Param("gem_of_ad_gift"));
}

std::int32_t GemService::HintPrice() const {
    return Trunc<std::int32_t>(Param("gem_of_hint"));
}

std::int32_t GemService::ShareAmount() const {
    return Trunc<std::int32_t>(Param("gem_of_share"));
}

std::int32_t GemService::Add(std::int32_t Amount) {
    auto* p = Player();
    // A result of 0 means either no player record or a balance that is now 0.
    if (!p) return 0;
    p->Gem += Amount;
    return p->Gem.Get();
}

std::int32_t GemService::GrantAdGift() {
    auto* p = Player();
    if (!p) return 0;
    p->Gem += AdGiftAmount();
    const std::int64_t now = hooks_.Now ? hooks_.Now() : 0;
    const std::int64_t interval = Trunc<std::int64_t>(Param("interval_of_ad_gift"));
    std::int64_t next = 0;
    // The stored value is the end of the wait, not the time of the video: now 1000 and interval
    // 300 store 1300. A sum that overflows is pinned to the limit on the side of the interval's
    // sign.
    if (__builtin_add_overflow(now, interval, &next))
        next = interval > 0 ? std::numeric_limits<std::int64_t>::max()
                            : std::numeric_limits<std::int64_t>::min();
    p->LastDisplayedVideoAdAt = next;
    p->CanShowVideoAd = false;
    return p->Gem.Get();
}

bool GemService::CanBuyHint() const {
    auto* p = Player();
    if (!p) return false;
    return Param("gem_of_hint") <= static_cast<float>(p->Gem.Get());
}

bool GemService::BuyHint() {
    // CanBuyHint is false without a player record, which is why the next line uses Player()
    // without a null test.
    if (!CanBuyHint()) return false;
    Player()->Gem -= HintPrice();
    return true;
}

std::int32_t GemService::GrantShareReward() {
    return Add(ShareAmount());
}

std::string GemService::ReplaceGem(std::string Text, std::int32_t Amount) {
    static const std::string Marker = "{gem}";
    const std::string value = std::to_string(Amount);
    // The search resumes behind the inserted number, so replaced text is not scanned again. With
    // Amount 5, "{gem} of {gem}" becomes "5 of 5".
    for (std::size_t pos = Text.find(Marker); pos != std::string::npos;
         pos = Text.find(Marker, pos + value.size()))
        Text.replace(pos, Marker.size(), value);
    return Text;
}
