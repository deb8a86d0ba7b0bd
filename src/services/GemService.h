#pragma once
// The gem balance and every place it changes: the ad gift (a rewarded video for gems), the hint bought
// with gems, and the share reward. The balance is the player record's Gem (an AntiCheatInt); changes are
// made on the record in memory and reach the database with the next save of the player data.
//
// Amounts are master-data parameters truncated toward zero: "gem_of_ad_gift" (one gift),
// "gem_of_hint" (a hint's price), "gem_of_share" (one rewarded share), "interval_of_ad_gift" (seconds
// before the gift may be offered again). A missing parameter reads as 0: a gift of 0 gems, a free hint.
// The hint price is compared with the balance as a float and spent as its integer part, so a price of
// 10.9 needs a balance of 11 and takes 10. Nothing here makes the balance negative.
//
// A light object over the live game by default (GM, GD, the game clock); tests give it a Host. Main
// thread only.
#include <cstdint>
#include <functional>
#include <string>

struct PlayerEntity;

class GemService {
  public:
    struct Host {
        std::function<std::int64_t()> Now;                  // the game clock
        std::function<float(const std::string&)> GetParam;  // 0 when missing
        std::function<PlayerEntity*()> Player;              // the player record in memory (may be null)
    };
    static Host DefaultHost();

    GemService() : GemService(DefaultHost()) {}
    explicit GemService(Host Hooks) : hooks_(std::move(Hooks)) {}

    // The balance now (0 without a player record).
    std::int32_t Gem() const;

    // trunc("gem_of_ad_gift"), trunc("gem_of_hint"), trunc("gem_of_share"), clamped to int32.
    std::int32_t AdGiftAmount() const;
    std::int32_t HintPrice() const;
    std::int32_t ShareAmount() const;

    // The ad gift was earned (the video granted its reward): Gem + the gift, LastDisplayedVideoAdAt =
    // now + trunc("interval_of_ad_gift") in 64 bits, CanShowVideoAd = false. Returns the new balance.
    std::int32_t GrantAdGift();

    // "gem_of_hint" <= Gem, compared as floats.
    bool CanBuyHint() const;
    // Spends trunc("gem_of_hint") when CanBuyHint; answers whether it did.
    bool BuyHint();

    // A rewarded share: Gem + trunc("gem_of_share"). Returns the new balance.
    std::int32_t GrantShareReward();

    // Text with every "{gem}" replaced by Amount as a plain decimal integer.
    static std::string ReplaceGem(std::string Text, std::int32_t Amount);

  private:
    float Param(const std::string& Key) const;
    PlayerEntity* Player() const;
    std::int32_t Add(std::int32_t Amount);

    Host hooks_;
};
