#pragma once
// Player record "player_info": the single settings-and-economy row (Id 1). Fields are declared in
// column order; GetColumnTexts() yields the stored text of each, in that order. A default-constructed
// record holds the column defaults of a fresh installation.
#include <cstdint>
#include <string>
#include <vector>

#include "data/entities/AntiCheatInt.h"
#include "data/entities/TQPlayerEntityBase.h"

struct PlayerEntity : TQPlayerEntityBase {
    static constexpr const char* TableName = "player_info";

    std::int32_t Id = 1;
    std::string AppVersion = "0.0.0";
    std::string OldAppVersion = "0.0.0";
    std::int32_t GameVersion = 0;
    std::int32_t StageVersion = 0;
    bool EnableReview = false;
    bool EnableNoti = false;
    bool IsPushOnAppealed = false;
    std::int64_t LastPlayedAt = 0;
    std::int64_t LastDisplayedInstAdAt = 0;
    std::int64_t LastReviewAppealedAt = 0;  // column last_review_appeal_at
    std::int32_t StageClearCountForReview = 0;
    AntiCheatInt Gem = 0;
    float SeVolume = 1.0f;
    float BgmVolume = 1.0f;
    std::int32_t LanguageType = 0;  // a LanguageType value
    std::int64_t LastDisplayedVideoAdAt = 0;
    bool CanShowVideoAd = true;
    std::int64_t ShareEffectAt = 0;
    bool IsInitializedLanguage = false;

    // Stored forms in column order: integers in decimal, booleans "True"/"False", floats in their
    // shortest decimal form, the gem balance as its plain value, texts as they are.
    std::vector<std::string> GetColumnTexts() const;
};
