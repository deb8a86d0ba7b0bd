/*
 * Answers lookups by walking the model's vectors from the front on each call, and by reading four
 * hash maps built from them. Level and stage lookups test candidates with UnlockRule; colour and
 * JSON rows are matched by key alone, so those of hidden levels are still found. Asking for a
 * single progress row searches the player list first and adds a locked row when none exists but
 * the master row is visible. InitMasterDictCache must run after the master lists are filled, and
 * again when they change, because the keyword lookups read only the maps.
 */
#include "data/cache/EntityService.h"

#include "data/cache/UnlockRule.h"
#include "data/entities/LanguageType.h"
#include "data/master/TQTimeUtil.h"
#include "util/TQAdvancedDebugLog.h"
#include "util/TQAppVersion.h"

namespace {

void LogDuplicate(const char* Table, const std::string& Keyword) {
    TQAdvancedDebugLog::LogWarning(std::string("[cache] ") + Table + ": keyword \"" + Keyword +
                                   "\" appears again; the first text is kept");
}

}  // namespace

// ---- StageSequence ----

void EntityService::StageSequence::iterator::Skip() {
    // Leaves the position on the first accepted row at or after it, or on the list size, which
    // equals end(). Without a list both ends stay at 0 and the range is empty.
    if (!list_ || !owner_) return;
    while (pos_ < list_->size() && !owner_->Accepts((*list_)[pos_])) ++pos_;
}

bool EntityService::StageSequence::Accepts(const StageEntity& Stage) const {
    // The level is compared first, so the window and version tests run only for rows of this
    // level.
    return Stage.Level == level_ && UnlockRule::IsUnlock(Stage, now_, appVersion_);
}

std::vector<const StageEntity*> EntityService::StageSequence::ToList() const {
    std::vector<const StageEntity*> list;
    // These pointers lead into the model's StageList and so outlive the sequence; its iterators do
    // not, because they call back into their owner.
    for (const StageEntity& stage : *this) list.push_back(&stage);
    return list;
}

// ---- EntityService ----

EntityService::EntityService(EntityCacheModel* Model) : model_(Model) {}

std::int64_t EntityService::Now() const {
    return Clock ? Clock() : TQTimeUtil::GetNow();
}

std::string EntityService::Version() const {
    return AppVersion ? AppVersion() : TQAppVersion::GetAppVersion();
}

bool EntityService::IsVisible(const CommonUnlockEntity& Entity, std::int64_t NowSeconds,
                              const std::string& AppVersionName) const {
    return UnlockRule::IsUnlock(Entity, NowSeconds, AppVersionName);
}

const LevelEntity* EntityService::GetLevelEntity(std::int32_t Level) const {
    if (!model_) return nullptr;
    // Read once before the loop, so every row is judged at the same second and version.
    const std::int64_t now = Now();
    const std::string version = Version();
    for (const LevelEntity& level : model_->LevelList) {
        // A hidden row does not end the search: if two rows share a level and the first has
        // expired, the second is returned.
        if (level.Level == Level && IsVisible(level, now, version)) return &level;
    }
    return nullptr;
}

std::vector<const LevelEntity*> EntityService::GetLevelList() const {
    std::vector<const LevelEntity*> list;
    if (!model_) return list;
    const std::int64_t now = Now();
    const std::string version = Version();
    for (const LevelEntity& level : model_->LevelList) {
        if (IsVisible(level, now, version)) list.push_back(&level);
    }
    return list;
}

const StageEntity* EntityService::GetStageEntity(std::int32_t Level, std::int32_t StageId) const {
    if (!model_) return nullptr;
    const std::int64_t now = Now();
    const std::string version = Version();
    for (const StageEntity& stage : model_->StageList) {
        if (stage.Level == Level && stage.StageId == StageId && IsVisible(stage, now, version)) return &stage;
    }
    return nullptr;
}

EntityService::StageSequence EntityService::GetStageList(std::int32_t Level) const {
    StageSequence sequence;
    // A null list makes the sequence empty, so callers can loop without checking for a model.
    sequence.list_ = model_ ? &model_->StageList : nullptr;
    sequence.level_ = Level;
    sequence.now_ = Now();
    sequence.appVersion_ = Version();
    return sequence;
}

const StageColorEntity* EntityService::GetStageColorEntity(std::int32_t Level) const {
    if (!model_) return nullptr;
    for (const StageColorEntity& color : model_->StageColorList) {
        if (color.Level == Level) return &color;
    }
    return nullptr;
}

const StageJsonEntity* EntityService::GetStageJsonEntity(std::int32_t JsonId) const {
    if (!model_) return nullptr;
    for (const StageJsonEntity& json : model_->StageJsonList) {
        if (json.Id == JsonId) return &json;
    }
    return nullptr;
}

std::shared_ptr<PlayerLevelEntity> EntityService::GetPlayerLevelEntity(std::int32_t Level) {
    if (!model_) return nullptr;
    // Walking the list goes through its begin(), which marks it as touched even when no row
    // matches.
    for (const auto& entry : model_->PlayerLevelList) {
        if (entry && entry->Level == Level) return entry;
    }
    // A stored row is returned above even if its level is no longer visible; visibility only
    // decides whether a new one is made.
    if (GetLevelEntity(Level)) return AddPlayerLevelEntity(Level);
    return nullptr;
}

std::vector<std::shared_ptr<PlayerStageEntity>> EntityService::GetPlayerStageList(std::int32_t Level) {
    std::vector<std::shared_ptr<PlayerStageEntity>> list;
    if (!model_) return list;
    for (const auto& entry : model_->PlayerStageList) {
        // Stages without a progress row are not added here, so the result can be shorter than
        // GetStageList for the same level.
        if (entry && entry->Level == Level) list.push_back(entry);
    }
    return list;
}

std::vector<std::shared_ptr<PlayerStageEntity>> EntityService::GetPlayerStageList(std::int32_t Level,
                                                                                  StageState State) {
    std::vector<std::shared_ptr<PlayerStageEntity>> list;
    if (!model_) return list;
    for (const auto& entry : model_->PlayerStageList) {
        if (entry && entry->Level == Level && entry->State == State) list.push_back(entry);
    }
    return list;
}

std::shared_ptr<PlayerStageEntity> EntityService::GetPlayerStage(std::int32_t Level, std::int32_t StageId) {
    if (!model_) return nullptr;
    for (const auto& entry : model_->PlayerStageList) {
        if (entry && entry->Level == Level && entry->StageId == StageId) return entry;
    }
    // Creation appends to the list just walked, so it has to stay outside the loop: growing the
    // vector would invalidate the loop's iterators.
    if (GetStageEntity(Level, StageId)) return AddPlayerStageEntity(Level, StageId);
    return nullptr;
}

// Does not look for an existing row: two direct calls for one level append two rows, which is why
// GetPlayerLevelEntity searches first.
std::shared_ptr<PlayerLevelEntity> EntityService::AddPlayerLevelEntity(std::int32_t Level) {
    if (!model_) return nullptr;
    auto entity = std::make_shared<PlayerLevelEntity>();
    entity->Id = model_->PlayerLevelList.Count() + 1;
    entity->Level = Level;
    entity->State = LevelState::Lock;
    // Add sets the list's touched flag, and a save writes this list only when the flag is set, so
    // this must come before SavePlayerData.
    model_->PlayerLevelList.Add(entity);
    model_->SavePlayerData();
    return entity;
}

std::shared_ptr<PlayerStageEntity> EntityService::AddPlayerStageEntity(std::int32_t Level,
                                                                       std::int32_t StageId) {
    if (!model_) return nullptr;
    auto entity = std::make_shared<PlayerStageEntity>();
    entity->Id = model_->PlayerStageList.Count() + 1;
    entity->Level = Level;
    entity->StageId = StageId;
    entity->State = StageState::Lock;
    model_->PlayerStageList.Add(entity);
    model_->SavePlayerData();
    return entity;
}

void EntityService::InitMasterDictCache() {
    if (!model_) return;

    WordMap ja, en, zhHant, zhHans, ko;
    for (const WordEntity& word : model_->WordList) {
        // emplace leaves an existing entry alone and reports false. The Japanese map decides for
        // all five: skipping the rest of a repeated row keeps every language on the same keywords
        // and the same source row.
        if (!ja.emplace(word.Keyword, word.TextJa).second) {
            LogDuplicate("word", word.Keyword);
            continue;
        }
        en.emplace(word.Keyword, word.TextEn);
        zhHant.emplace(word.Keyword, word.TextZhHant);
        zhHans.emplace(word.Keyword, word.TextZhHans);
        ko.emplace(word.Keyword, word.TextKo);
    }
    std::unordered_map<int, WordMap> words;
    words[static_cast<int>(LanguageType::Ja)] = std::move(ja);
    words[static_cast<int>(LanguageType::En)] = std::move(en);
    words[static_cast<int>(LanguageType::ZhHant)] = std::move(zhHant);
    words[static_cast<int>(LanguageType::ZhHans)] = std::move(zhHans);
    words[static_cast<int>(LanguageType::Ko)] = std::move(ko);
    // The maps are filled as locals and moved in whole, so a rebuild drops keywords that have left
    // the master list instead of merging with the old ones.
    WordDict = std::move(words);

    WordMap common;
    for (const WordCommonEntity& word : model_->WordCommonList) {
        if (!common.emplace(word.Keyword, word.Text).second) LogDuplicate("word_common", word.Keyword);
    }
    WordDictCommon = std::move(common);

    std::unordered_map<std::string, float> parameters;
    for (const ParameterEntity& parameter : model_->ParameterList)
        parameters[parameter.Keyword] = parameter.Number;
    ParameterDict = std::move(parameters);

    WordMap sdkIds;
    // Only the Android column is taken; plain assignment lets a later row replace an earlier one.
    for (const SdkIdsEntity& sdk : model_->SdkIdsList) sdkIds[sdk.Keyword] = sdk.Android;
    SdkIdsDict = std::move(sdkIds);
}

std::string EntityService::NoneText(const std::string& Key) {
    return "key :" + Key + " is none!";
}

std::string EntityService::GetWord(const std::string& Key) const {
    if (!WordDict) return NoneText(Key);
    // Peek reads the language without marking the player record as touched, which Value() would do
    // on every text lookup.
    const int Language = model_ ? model_->PlayerEntity.Peek().LanguageType : 0;
    auto Dict = WordDict->find(Language);
    // A language number with no map gives the placeholder; there is no fallback to another
    // language.
    if (Dict == WordDict->end()) return NoneText(Key);
    auto Found = Dict->second.find(Key);
    return Found == Dict->second.end() ? NoneText(Key) : Found->second;
}

std::string EntityService::GetCommonWord(const std::string& Key) const {
    if (!WordDictCommon) return NoneText(Key);
    auto Found = WordDictCommon->find(Key);
    return Found == WordDictCommon->end() ? NoneText(Key) : Found->second;
}

float EntityService::GetParam(const std::string& Key) const {
    // A caller cannot tell this 0 from a parameter stored as 0.
    if (!ParameterDict) return 0.0f;
    auto Found = ParameterDict->find(Key);
    return Found == ParameterDict->end() ? 0.0f : Found->second;
}

std::string EntityService::GetSdkId(const std::string& Key) const {
    if (!SdkIdsDict) return NoneText(Key);
    auto Found = SdkIdsDict->find(Key);
    return Found == SdkIdsDict->end() ? NoneText(Key) : Found->second;
}
