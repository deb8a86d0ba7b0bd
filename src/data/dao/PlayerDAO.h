#pragma once
// Access to one of the four player tables. InitPlayerDAO<T>() picks the table and its columns from
// the entity type; the single-row tables (player_info, player_analytics) are created with their first
// row at once, the list tables on their first save. Column n pairs with the n-th value of the
// entity's GetColumnTexts().
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "data/dao/BaseDAO.h"
#include "data/entities/PlayerAnalyticsEntity.h"
#include "data/entities/PlayerEntity.h"
#include "data/entities/PlayerLevelEntity.h"
#include "data/entities/PlayerStageEntity.h"

template <typename T>
concept PlayerTableEntity = std::is_same_v<T, PlayerEntity> || std::is_same_v<T, PlayerLevelEntity> ||
    std::is_same_v<T, PlayerStageEntity> || std::is_same_v<T, PlayerAnalyticsEntity>;

class PlayerDAO : public BaseDAO {
  public:
    enum class EAttributeType {
        PrimaryKey = 0,
        PrimaryKeyAutoincrement = 1,
        Integer = 2,
        Real = 3,
        Text = 4
    };

    // "INTEGER PRIMARY KEY", "INTEGER PRIMARY KEY AUTOINCREMENT", "INTEGER", "REAL", "TEXT"; empty
    // for any other value.
    static std::string AttributeTypeWord(EAttributeType Type);

    std::vector<std::string> ColumnNameList;
    std::vector<std::string> ColumnAttributeList;  // full definitions, with their DEFAULT part
    std::vector<std::string> InsertColumnNameList;
    std::vector<std::string> InsertColumnAttributeList;  // the definitions cut at " DEFAULT "

    template <PlayerTableEntity T>
    void InitPlayerDAO() {
        if constexpr (std::is_same_v<T, PlayerEntity>) {
            TableName = PlayerEntity::TableName;
            InitPlayerColumn();
        } else if constexpr (std::is_same_v<T, PlayerLevelEntity>) {
            TableName = PlayerLevelEntity::TableName;
            InitLevelColumn();
        } else if constexpr (std::is_same_v<T, PlayerStageEntity>) {
            TableName = PlayerStageEntity::TableName;
            InitStageColumn();
        } else {
            TableName = PlayerAnalyticsEntity::TableName;
            InitAnalyticsColumn();
        }
        if constexpr (std::is_same_v<T, PlayerEntity> || std::is_same_v<T, PlayerAnalyticsEntity>) {
            CreateTable();
            InsertInitData();
        }
        FillInsertLists();
    }

    void InitPlayerColumn();
    void InitLevelColumn();
    void InitStageColumn();
    void InitAnalyticsColumn();
    void SetColumnInfo(const std::string& Name, EAttributeType Type, const std::string& Default);

    using BaseDAO::CreateTable;
    // Creates the table from ColumnNameList / ColumnAttributeList, or adds the columns it lacks.
    int CreateTable();
    // Inserts row id 1 with every column at its default when the table is empty.
    int InsertInitData();

    // Writes the single row (only id 1 is supported; any other id returns 1 at once). Every value is
    // bound, as the text of its stored form.
    template <PlayerTableEntity T>
    int UpdateDataByEntity(int Id, const T& Entity) {
        if (Id != 1) return 1;
        if (UpdateRowById(ColumnNameList, Entity.GetColumnTexts(), Id) != 0) {
            Define::Log(TableName + "へのUPDATEでエラーが発生しました");
            return 1;
        }
        return 0;
    }

    // Upserts every entity by primary key (rows no longer in the list stay unless Drop is 1).
    template <PlayerTableEntity T>
    int UpdateDataByEntityList(const std::vector<T>& Entities, int Drop) {
        return WriteEntityList<T>(Entities, Drop, [](const T& Entity) -> const T& { return Entity; });
    }
    // The same for shared entries, as the collection holders keep them (null entries are skipped).
    template <PlayerTableEntity T>
    int UpdateDataByEntityList(const std::vector<std::shared_ptr<T>>& Entities, int Drop) {
        return WriteEntityList<T>(Entities, Drop,
                                  [](const std::shared_ptr<T>& Entity) -> const T* { return Entity.get(); });
    }

    // Writes a collection holder's entries (live and logically deleted) only when it was touched
    // since the last save, then clears its flag. A failed write keeps the flag, so the next save tries
    // the rows again instead of dropping them. Observer: AccessedAfterSave(), AllCache(), ResetAccess().
    template <typename Observer>
    int UpdateDataByPlayerEntityList(Observer& Entities, int Drop) {
        if (!Entities.AccessedAfterSave()) return 0;
        int Code = UpdateDataByEntityList(Entities.AllCache(), Drop);
        if (Code == 0) Entities.ResetAccess();
        return Code;
    }

    // The same for a single-entity holder. Observer: AccessedAfterSave(), Value(), ResetAccess().
    template <typename Observer>
    int UpdateDataByPlayerEntity(int Id, Observer& Entity) {
        if (!Entity.AccessedAfterSave()) return 0;
        int Code = UpdateDataByEntity(Id, Entity.Value());
        if (Code == 0) Entity.ResetAccess();
        return Code;
    }

  private:
    void FillInsertLists();

    template <typename T, typename Range, typename Access>
    int WriteEntityList(const Range& Entities, int Drop, Access Get) {
        std::vector<std::vector<std::string>> FieldData(InsertColumnNameList.size());
        for (auto& Column : FieldData) Column.reserve(Entities.size());
        for (const auto& Item : Entities) {
            const T* Entity = nullptr;
            if constexpr (std::is_pointer_v<decltype(Get(Item))>) {
                Entity = Get(Item);
            } else {
                Entity = &Get(Item);
            }
            if (!Entity) continue;
            std::vector<std::string> Texts = Entity->GetColumnTexts();
            if (Texts.size() != FieldData.size()) {
                Define::Log(TableName + "へのUPDATEでエラーが発生しました");
                return 1;
            }
            for (std::size_t i = 0; i < Texts.size(); ++i) FieldData[i].push_back(std::move(Texts[i]));
        }
        if (Drop == 1) DropTable();
        CreateTable(ColumnAttributeList, ColumnNameList);
        if (InsertData(InsertColumnAttributeList, InsertColumnNameList, FieldData) == 1) {
            Define::Log(TableName + "へのUPDATEでエラーが発生しました");
            return 1;
        }
        return 0;
    }
};
