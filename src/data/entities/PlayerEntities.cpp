/*
 * Turns player records into the texts their table columns store. Each GetColumnTexts builds one
 * list in column order, passing booleans and floats through the two helpers and states through
 * their name functions.
 */
#include <charconv>

#include "data/entities/EntityColumnText.h"
#include "data/entities/PlayerAnalyticsEntity.h"
#include "data/entities/PlayerEntity.h"
#include "data/entities/PlayerLevelEntity.h"
#include "data/entities/PlayerStageEntity.h"

namespace EntityColumnText {

std::string FromBool(bool Value) {
    return Value ? "True" : "False";
}

std::string FromFloat(float Value) {
    char Buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back to the same float,
    // whatever the locale: 0.1f gives "0.1" and 1.0f gives "1". It adds no terminator, so the
    // string is built up to Result.ptr.
    auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
    return std::string(Buffer, Result.ptr);
}

}  // namespace EntityColumnText

using EntityColumnText::FromBool;
using EntityColumnText::FromFloat;

std::vector<std::string> PlayerEntity::GetColumnTexts() const {
    // Position alone ties a text to its column, so a new field must enter here at its column's
    // place.
    return {std::to_string(Id),
            AppVersion,
            OldAppVersion,
            std::to_string(GameVersion),
            std::to_string(StageVersion),
            FromBool(EnableReview),
            FromBool(EnableNoti),
            FromBool(IsPushOnAppealed),
            std::to_string(LastPlayedAt),
            std::to_string(LastDisplayedInstAdAt),
            std::to_string(LastReviewAppealedAt),
            std::to_string(StageClearCountForReview),
            Gem.ToString(),
            FromFloat(SeVolume),
            FromFloat(BgmVolume),
            std::to_string(LanguageType),
            std::to_string(LastDisplayedVideoAdAt),
            FromBool(CanShowVideoAd),
            std::to_string(ShareEffectAt),
            FromBool(IsInitializedLanguage)};
}

std::vector<std::string> PlayerLevelEntity::GetColumnTexts() const {
    return {std::to_string(Id), std::to_string(Level), LevelStateName(State)};
}

std::vector<std::string> PlayerStageEntity::GetColumnTexts() const {
    return {std::to_string(Id), std::to_string(Level), std::to_string(StageId), StageStateName(State)};
}

std::vector<std::string> PlayerAnalyticsEntity::GetColumnTexts() const {
    return {std::to_string(Id), std::to_string(CountOfLaunchApp)};
}
