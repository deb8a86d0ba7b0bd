/*
 * Builds the column lists of a player table, then creates the table and its first row from them.
 * One of the column set-up methods fills ColumnNameList and ColumnAttributeList through
 * SetColumnInfo, and FillInsertLists derives a second pair of lists for row writes. The columns
 * must be set before the table is created or the insert lists are filled. Nothing here clears the
 * main lists, so initialising the same object twice would append its columns again.
 */
#include "data/dao/PlayerDAO.h"

std::string PlayerDAO::AttributeTypeWord(EAttributeType Type) {
    switch (Type) {
        case EAttributeType::PrimaryKey:
            return "INTEGER PRIMARY KEY";
        case EAttributeType::PrimaryKeyAutoincrement:
            return "INTEGER PRIMARY KEY AUTOINCREMENT";
        case EAttributeType::Integer:
            return "INTEGER";
        case EAttributeType::Real:
            return "REAL";
        case EAttributeType::Text:
            return "TEXT";
    }
    return "";
}

// Default goes into the definition as it stands, so a text that is not a plain word must bring its
// own quotes, as '0.0.0' does. An Integer with "0" gives "INTEGER NOT NULL DEFAULT 0"; for
// PrimaryKey the Default is ignored.
void PlayerDAO::SetColumnInfo(const std::string& Name, EAttributeType Type, const std::string& Default) {
    std::string Definition = AttributeTypeWord(Type);
    if (Type == EAttributeType::PrimaryKey) {
        Definition += " NOT NULL";
    } else {
        Definition += " NOT NULL DEFAULT " + Default;
    }
    ColumnNameList.push_back(Name);
    ColumnAttributeList.push_back(std::move(Definition));
}

void PlayerDAO::InitPlayerColumn() {
    using E = EAttributeType;
    SetColumnInfo("id", E::PrimaryKey, "");
    SetColumnInfo("app_version", E::Text, "'0.0.0'");
    SetColumnInfo("old_app_version", E::Text, "'0.0.0'");
    SetColumnInfo("game_version", E::Integer, "0");
    SetColumnInfo("stage_version", E::Integer, "0");
    SetColumnInfo("enable_review", E::Integer, "0");
    SetColumnInfo("enable_noti", E::Integer, "0");
    SetColumnInfo("is_push_on_appealed", E::Integer, "0");
    SetColumnInfo("last_played_at", E::Integer, "0");
    SetColumnInfo("last_displayed_inst_ad_at", E::Integer, "0");
    SetColumnInfo("last_review_appeal_at", E::Integer, "0");
    SetColumnInfo("stage_clear_count_for_review", E::Integer, "0");
    SetColumnInfo("gem", E::Integer, "0");
    SetColumnInfo("se_volume", E::Real, "1");
    SetColumnInfo("bgm_volume", E::Real, "1");
    SetColumnInfo("language_type", E::Integer, "0");
    SetColumnInfo("last_displayed_video_ad_at", E::Integer, "0");
    SetColumnInfo("can_show_video_ad", E::Integer, "1");
    SetColumnInfo("share_effect_at", E::Integer, "0");
    SetColumnInfo("is_initialized_language", E::Integer, "0");
}

// Keep this order in step with the entity's GetColumnTexts(): WriteEntityList compares only the
// number of values with the number of columns, so two swapped lines would store values under the
// wrong names.
void PlayerDAO::InitLevelColumn() {
    using E = EAttributeType;
    SetColumnInfo("id", E::PrimaryKey, "");
    SetColumnInfo("level", E::Integer, "0");
    SetColumnInfo("state", E::Text, "Lock");
}

void PlayerDAO::InitStageColumn() {
    using E = EAttributeType;
    SetColumnInfo("id", E::PrimaryKey, "");
    SetColumnInfo("level", E::Integer, "0");
    SetColumnInfo("stage_id", E::Integer, "0");
    SetColumnInfo("state", E::Text, "Lock");
}

void PlayerDAO::InitAnalyticsColumn() {
    using E = EAttributeType;
    SetColumnInfo("id", E::PrimaryKey, "");
    SetColumnInfo("count_of_launch_app", E::Integer, "0");
}

int PlayerDAO::CreateTable() {
    return CreateTable(ColumnAttributeList, ColumnNameList);
}

int PlayerDAO::InsertInitData() {
    if (CountAllData() != 0) return 0;
    // Only id is named, so the other columns depend on their DEFAULT parts; a NOT NULL column
    // without one would make this insert fail.
    return InsertDataBySentence("id", "1");
}

void PlayerDAO::FillInsertLists() {
    InsertColumnNameList = ColumnNameList;
    InsertColumnAttributeList.clear();
    for (const std::string& Definition : ColumnAttributeList) {
        // "INTEGER NOT NULL DEFAULT 0" becomes "INTEGER NOT NULL"; the key's definition has no
        // such part and is copied whole.
        std::size_t Cut = Definition.find(" DEFAULT ");
        InsertColumnAttributeList.push_back(Cut == std::string::npos ? Definition
                                                                     : Definition.substr(0, Cut));
    }
}
