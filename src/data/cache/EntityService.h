#pragma once
// The game's questions over the cached tables (reached as SVC.Entity): which levels and stages are
// visible now, a level's stage documents and colours, the player's progress rows (created on first use)
// and the keyword dictionaries behind the word, parameter and identifier lookups.
//
// Queries read the in-memory model only, never the database; the two Add... operations append a new
// progress row and save all player data at once, so the row survives the application being killed.
// Visibility (UnlockRule) is evaluated against the game clock and the running application version at
// the moment of the call. Results that may be missing are pointers (nullptr for none); master rows are
// owned by the model and stay valid until the master lists are reloaded, player rows are shared.
// Main thread only.
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/cache/EntityCacheModel.h"

class EntityService {
  public:
    using WordMap = std::unordered_map<std::string, std::string>;

    // The visible stages of one level in master order, filtered while the caller walks them, with the
    // clock and application version taken when GetStageList was called.
    class StageSequence {
      public:
        class iterator {
          public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = StageEntity;
            using difference_type = std::ptrdiff_t;
            using pointer = const StageEntity*;
            using reference = const StageEntity&;

            iterator() = default;
            reference operator*() const { return (*list_)[pos_]; }
            pointer operator->() const { return &(*list_)[pos_]; }
            iterator& operator++() {
                ++pos_;
                Skip();
                return *this;
            }
            iterator operator++(int) {
                iterator copy = *this;
                ++*this;
                return copy;
            }
            bool operator==(const iterator& Other) const { return pos_ == Other.pos_; }

          private:
            friend class StageSequence;
            iterator(const StageSequence* Owner, const std::vector<StageEntity>* List, std::size_t Pos)
                : owner_(Owner), list_(List), pos_(Pos) {
                Skip();
            }
            void Skip();

            const StageSequence* owner_ = nullptr;
            const std::vector<StageEntity>* list_ = nullptr;
            std::size_t pos_ = 0;
        };

        iterator begin() const { return iterator(this, list_, 0); }
        iterator end() const { return iterator(this, list_, list_ ? list_->size() : 0); }
        // Walks the sequence into a list.
        std::vector<const StageEntity*> ToList() const;

      private:
        friend class EntityService;
        bool Accepts(const StageEntity& Stage) const;

        const std::vector<StageEntity>* list_ = nullptr;
        std::int32_t level_ = 0;
        std::int64_t now_ = 0;
        std::string appVersion_;
    };

    explicit EntityService(EntityCacheModel* Model = nullptr);

    void SetModel(EntityCacheModel* Model) { model_ = Model; }
    EntityCacheModel* Model() const { return model_; }

    // Where "now" and the application version come from; by default the game clock
    // (TQTimeUtil::GetNow) and the running version name. Tests and the debug menu may replace them.
    std::function<std::int64_t()> Clock;
    std::function<std::string()> AppVersion;

    const LevelEntity* GetLevelEntity(std::int32_t Level) const;
    std::vector<const LevelEntity*> GetLevelList() const;
    const StageEntity* GetStageEntity(std::int32_t Level, std::int32_t StageId) const;
    StageSequence GetStageList(std::int32_t Level) const;
    const StageColorEntity* GetStageColorEntity(std::int32_t Level) const;
    const StageJsonEntity* GetStageJsonEntity(std::int32_t JsonId) const;

    std::shared_ptr<PlayerLevelEntity> GetPlayerLevelEntity(std::int32_t Level);
    std::vector<std::shared_ptr<PlayerStageEntity>> GetPlayerStageList(std::int32_t Level);
    std::vector<std::shared_ptr<PlayerStageEntity>> GetPlayerStageList(std::int32_t Level, StageState State);
    std::shared_ptr<PlayerStageEntity> GetPlayerStage(std::int32_t Level, std::int32_t StageId);
    std::shared_ptr<PlayerLevelEntity> AddPlayerLevelEntity(std::int32_t Level);
    std::shared_ptr<PlayerStageEntity> AddPlayerStageEntity(std::int32_t Level, std::int32_t StageId);

    // Rebuilds the four dictionaries from the cached master lists. A keyword repeated in word or
    // word_common keeps its first text (logged); in parameter and sdk_ids the last row wins.
    void InitMasterDictCache();

    // The lookups over the dictionaries (the application manager's GetWord, GetCommonWord, GetParam and
    // GetSdkId answer with these): a word in the language of the model's player record (language 0 without
    // a model), a common word, a parameter, an SDK identifier. A missing word or identifier, or a
    // dictionary not built yet, yields NoneText(Key); a missing parameter 0.
    std::string GetWord(const std::string& Key) const;
    std::string GetCommonWord(const std::string& Key) const;
    float GetParam(const std::string& Key) const;
    std::string GetSdkId(const std::string& Key) const;
    // "key :" + Key + " is none!"
    static std::string NoneText(const std::string& Key);

    // Absent until InitMasterDictCache has run.
    std::optional<std::unordered_map<int, WordMap>> WordDict;  // by LanguageType value 0..4
    std::optional<WordMap> WordDictCommon;
    std::optional<std::unordered_map<std::string, float>> ParameterDict;
    std::optional<WordMap> SdkIdsDict;

  private:
    bool IsVisible(const CommonUnlockEntity& Entity, std::int64_t Now, const std::string& Version) const;
    std::int64_t Now() const;
    std::string Version() const;

    EntityCacheModel* model_ = nullptr;
};
