// Gem balance rules: the ad gift, the hint purchase, the share reward and the "{gem}" texts.
#include "services/GemService.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/entities/PlayerEntity.h"
#include "services/AdService.h"

namespace {

// Stands in for the game around GemService: a plain player record, a parameter map and a clock
// that moves when a test changes it. The hooks capture this, so the rig must outlive its services
// and must not be moved while they are in use.
struct GemRig {
    PlayerEntity Player;
    std::map<std::string, float> Params;
    std::int64_t Now = 50'000;

    GemService::Host Host() {
        GemService::Host h;
        h.Now = [this] { return Now; };
        h.GetParam = [this](const std::string& k) {
            auto it = Params.find(k);
            // An absent key reads as 0, which the cases with missing parameters rely on.
            return it == Params.end() ? 0.0f : it->second;
        };
        h.Player = [this] { return &Player; };
        return h;
    }
    // Makes a new service on each call. The balance lives in Player, so calls through separate
    // services still add up.
    GemService Gems() { return GemService(Host()); }
};

TEST(GemServiceTest, AdGiftGrantsTheTruncatedAmountAndClosesTheOffer) {
    struct Case {
        float Amount;
        float Interval;
        std::int32_t Granted;
        std::int64_t NextOffer;  // relative to now
    };
    const Case cases[] = {
        {10, 3600, 10, 3600},
        {10.9f, 3600.7f, 10, 3600},  // 10.9 gives 10 everywhere
        {0, 0, 0, 0},                // missing keys: nothing granted, offer due at once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Amount);
        GemRig rig;
        rig.Player.Gem = 5;
        rig.Player.CanShowVideoAd = true;
        rig.Params["gem_of_ad_gift"] = c.Amount;
        rig.Params["interval_of_ad_gift"] = c.Interval;
        auto gems = rig.Gems();
        // Asking for the amount must not grant it: the next line still expects the starting 5 gems
        // plus one gift.
        EXPECT_EQ(gems.AdGiftAmount(), c.Granted);
        EXPECT_EQ(gems.GrantAdGift(), 5 + c.Granted);
        EXPECT_EQ(rig.Player.Gem.Get(), 5 + c.Granted);
        // With the clock at 50,000 an interval of 3600.7 gives 53,600; the fraction is dropped as
        // it is for the gems.
        EXPECT_EQ(rig.Player.LastDisplayedVideoAdAt, rig.Now + c.NextOffer);
        EXPECT_FALSE(rig.Player.CanShowVideoAd);
        EXPECT_EQ(GemService::ReplaceGem("+{gem}", gems.AdGiftAmount()), "+" + std::to_string(c.Granted));
    }
}

TEST(GemServiceTest, HintPriceIsComparedAsAFloatAndSpentAsItsIntegerPart) {
    struct Case {
        float Price;
        std::int32_t Gem;
        bool CanBuy;
        std::int32_t After;
    };
    // A price of 10.9 is refused at 10 gems, but at 11 it takes 10 and leaves 1. Comparing with
    // the full price and charging no more than it keeps the balance from going below zero.
    const Case cases[] = {
        {10, 10, true, 0},       // exactly the balance
        {10, 9, false, 9},       // one gem short
        {10.9f, 10, false, 10},  // 10.9 > 10 as floats
        {10.9f, 11, true, 1},    // spends 10
        {0, 0, true, 0},         // missing price: free
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Price << " with " << c.Gem);
        GemRig rig;
        rig.Player.Gem = c.Gem;
        rig.Params["gem_of_hint"] = c.Price;
        auto gems = rig.Gems();
        // The question leaves the balance alone; BuyHint checks again for itself and reports
        // whether it charged.
        EXPECT_EQ(gems.CanBuyHint(), c.CanBuy);
        EXPECT_EQ(gems.BuyHint(), c.CanBuy);
        EXPECT_EQ(rig.Player.Gem.Get(), c.After);
        EXPECT_GE(rig.Player.Gem.Get(), 0);
    }
}

TEST(GemServiceTest, ShareRewardAddsTheTruncatedAmount) {
    GemRig rig;
    rig.Player.Gem = 1;
    rig.Params["gem_of_share"] = 3.99f;
    // 3.99 is cut to 3, and the return value is the new balance, 1 + 3, not the amount added.
    EXPECT_EQ(rig.Gems().GrantShareReward(), 4);
    EXPECT_EQ(rig.Player.Gem.Get(), 4);
}

TEST(GemServiceTest, ReplaceGemReplacesEveryMarker) {
    EXPECT_EQ(GemService::ReplaceGem("{gem} gems! Get {gem}", 10), "10 gems! Get 10");
    EXPECT_EQ(GemService::ReplaceGem("no marker", 3), "no marker");
    EXPECT_EQ(GemService::ReplaceGem("{gem}{gem}", -2), "-2-2");
    // Only the complete inner marker is replaced; the braces around it stay as text.
    EXPECT_EQ(GemService::ReplaceGem("{ge{gem}m}", 1), "{ge1m}");
}

TEST(GemServiceTest, NoPlayerRecordChangesNothing) {
    GemService::Host h;
    // Each parameter is 5, so the grant's result of 0 comes from the null player and not from a
    // missing amount.
    h.GetParam = [](const std::string&) { return 5.0f; };
    h.Player = [] { return static_cast<PlayerEntity*>(nullptr); };
    GemService gems(h);
    EXPECT_EQ(gems.Gem(), 0);
    EXPECT_FALSE(gems.CanBuyHint());
    EXPECT_FALSE(gems.BuyHint());
    EXPECT_EQ(gems.GrantAdGift(), 0);
}

// After a gift with an interval of one hour the offer never comes back within the hour, whatever the
// draw; after it, only when the draw succeeds.
TEST(GemServiceTest, GiftIntervalHoldsBackTheNextOffer) {
    GemRig rig;
    rig.Params["gem_of_ad_gift"] = 10;
    rig.Params["interval_of_ad_gift"] = 3600;
    rig.Params["rate_of_ad_gift"] = 0.5f;
    // Stores 53,600 as the next offer time. The shared player record is what carries it from
    // GemService to the AdService below.
    rig.Gems().GrantAdGift();

    AdService ads;
    AdService::Host h;
    h.Now = [&] { return rig.Now; };
    // Looks the key up with count first, because operator[] would insert a missing one.
    h.GetParam = [&](const std::string& k) { return rig.Params.count(k) ? rig.Params[k] : 0.0f; };
    h.Player = [&] { return &rig.Player; };
    ads.Hooks = h;
    int r = 99;
    // Captures r by reference, so later assignments choose the next draw.
    ads.DrawOverride = [&] { return r; };

    rig.Now += 3599;
    EXPECT_FALSE(ads.CanShowVideoAd()) << "within the hour, best draw";
    // Now exactly 53,600: the stored time itself already counts as reached. With a rate of 0.5 a
    // draw of 49 then loses and 50 wins.
    rig.Now += 1;
    r = 49;
    EXPECT_FALSE(ads.CanShowVideoAd()) << "after the hour, failed draw";
    r = 50;
    EXPECT_TRUE(ads.CanShowVideoAd()) << "after the hour, successful draw";
    // 1 would lose a new draw, so a yes here shows that an open offer is kept and not drawn again.
    r = 1;
    EXPECT_TRUE(ads.CanShowVideoAd()) << "stays on";
}

}  // namespace
