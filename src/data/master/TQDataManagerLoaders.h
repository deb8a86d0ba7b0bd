#pragma once
// The data manager's table loaders (included by TQDataManager.h).
#include <memory>
#include <optional>
#include <type_traits>

#include "data/entities/EntityConverter.h"
#include "data/entities/TQPlayerEntityBase.h"
#include "util/TQAdvancedDebugLog.h"

// Every row of the table, converted, appended in storage order. The first row that yields no entity is
// logged and ends the walk; the rows read so far stay.
template <typename T>
void TQDataManager::GetAllEntityDataList(std::vector<T>& List, const std::string& TableName) {
    const ResultTable Table = GetBaseDAO(TableName).GetAllData();
    for (const ResultRow& Row : Table.Rows) {
        std::optional<T> Entity = EntityConverter::ConvertToEntity<T>(Row);
        if (!Entity) {
            TQAdvancedDebugLog::DBLog(TableName + "のデータを確認してください");
            return;
        }
        List.push_back(std::move(*Entity));
    }
}

// The same walk for a player collection: logically deleted entries are skipped, the highest Index is
// kept as the collection's CurrentMaxIndex, and the result becomes the collection's live list.
template <typename T, typename Collection>
void TQDataManager::GetAllPlayerEntityDataList(Collection& Target, const std::string& TableName) {
    typename Collection::List Read;
    const ResultTable Table = GetBaseDAO(TableName).GetAllData();
    for (const ResultRow& Row : Table.Rows) {
        std::optional<T> Entity = EntityConverter::ConvertToEntity<T>(Row);
        if (!Entity) {
            TQAdvancedDebugLog::DBLog(TableName + "のデータを確認してください");
            break;
        }
        if constexpr (!std::is_base_of_v<TQPlayerEntityBase, T>) {
            continue;
        } else {
            if (Entity->Index > Target.CurrentMaxIndex) Target.CurrentMaxIndex = Entity->Index;
            if (Entity->LogicallyDeleted) continue;
            Read.push_back(std::make_shared<T>(std::move(*Entity)));
        }
    }
    Target.SetCache(Read);
}

// Row Id of the table into the holder. A missing row keeps the holder's previous value (logged).
template <typename T, typename Holder>
void TQDataManager::GetEntityData(const std::string& Id, Holder& Target, const std::string& TableName) {
    const ResultTable Table = GetBaseDAO(TableName).GetDataById(Id);
    if (Table.Rows.empty()) {
        TQAdvancedDebugLog::DBLog(TableName + ": no row " + Id + "; the previous value is kept");
        return;
    }
    std::optional<T> Entity = EntityConverter::ConvertToEntity<T>(Table.Rows.front());
    if (!Entity) {
        TQAdvancedDebugLog::DBLog(TableName + "のデータを確認してください");
        return;
    }
    if constexpr (requires { Target.Value(std::move(*Entity)); }) {
        Target.Value(std::move(*Entity));
        Target.ResetAccess();  // freshly loaded: nothing to write yet
    } else {
        Target = std::move(*Entity);
    }
}
