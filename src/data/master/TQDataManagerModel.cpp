/*
 * Builds the addresses of the master files, their signatures and the server time from the run's
 * options, compares the player's file versions with the version record, and writes the player's
 * data to the database. Each base address loses its trailing slashes before a path is appended,
 * and each download address ends with the clock value. The saves go through Owner's access objects
 * and do nothing until Owner and its PlayerDAO are set. SavePlayerData puts SavePlayerEntity and
 * the three other writes into one batch and restores the lists' flags when the commit fails.
 */
#include "data/master/TQDataManagerModel.h"

#include "data/dao/PlayerDAO.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQTimeUtil.h"
#include "platform/app/Options.h"

namespace {
// The master paths begin with "/", so a slash left on the base would double it. "base//" becomes
// "base"; an empty text stays empty because empty() is tested before back().
std::string WithoutTrailingSlash(std::string Url) {
    while (!Url.empty() && Url.back() == '/') Url.pop_back();
    return Url;
}
}  // namespace

std::string TQDataManagerModel::ContentBase() {
    return WithoutTrailingSlash(lf::app::CurrentOptions().ContentUrl);
}

std::string TQDataManagerModel::ServerTimeBase() {
    const std::string& Time = lf::app::CurrentOptions().TimeUrl;
    return Time.empty() ? ContentBase() : WithoutTrailingSlash(Time);
}

std::string TQDataManagerModel::SERVER_TIME_URL() {
    return ServerTimeBase() + std::string(TQTimeUtil::SERVER_TIME_PATH);
}

std::string TQDataManagerModel::GetTimeStampUrl(const std::string& Url) {
    return GetTimeStampUrl(Url, TQTimeUtil::GetNow());
}

// A "?" anywhere in Url decides the separator: with Now 5, "a.zip" gives "a.zip?t=5" and
// "a.zip?x=1" gives "a.zip?x=1&t=5".
std::string TQDataManagerModel::GetTimeStampUrl(const std::string& Url, std::int64_t Now) {
    return Url + (Url.find('?') != std::string::npos ? "&" : "?") + "t=" + std::to_string(Now);
}

std::string TQDataManagerModel::GetDownloadURL(DownloadTypes Type) const {
    switch (Type) {
        case DownloadTypes::Version:
            return GetTimeStampUrl(MASTER_VERSION_URL());
        case DownloadTypes::Game:
            return GetTimeStampUrl(MASTER_GAME_URL());
        case DownloadTypes::Stage:
            return GetTimeStampUrl(MASTER_STAGE_URL());
        default:
            return {};
    }
}

std::string TQDataManagerModel::GetSignatureURL(DownloadTypes Type) const {
    switch (Type) {
        case DownloadTypes::Version:
            // The suffix goes on before the time stamp; added afterwards it would end up in the
            // query instead of the path.
            return GetTimeStampUrl(MASTER_VERSION_URL() + ".sig");
        case DownloadTypes::Game:
            return GetTimeStampUrl(MASTER_GAME_URL() + ".sig");
        case DownloadTypes::Stage:
            return GetTimeStampUrl(MASTER_STAGE_URL() + ".sig");
        default:
            return {};
    }
}

bool TQDataManagerModel::IsLocalVersionOld(DownloadTypes Type) {
    const ::PlayerEntity& Player = PlayerEntity.Peek();
    switch (Type) {
        case DownloadTypes::Stage:
            // Strictly less: 2 against 3 is old, while 3 against 3 or 4 against 3 is not.
            // VersionEntity must already hold the version file's row.
            return Player.StageVersion < VersionEntity.StageVersion;
        case DownloadTypes::Game:
            return Player.GameVersion < VersionEntity.GameVersion;
        default:
            return false;
    }
}

void TQDataManagerModel::SetReady(DownloadTypes Type) {
    ReadyFlag = ReadyFlag | Type;
}

bool TQDataManagerModel::IsReady(DownloadTypes Type) const {
    // All bits of Type must be set, so a combined value is ready only when each of its parts is.
    return (ReadyFlag & Type) == Type;
}

void TQDataManagerModel::SavePlayerEntity() {
    if (!Owner || !Owner->PlayerDAO) return;
    Owner->PlayerDAO->UpdateDataByEntity(1, PlayerEntity.Value());
}

void TQDataManagerModel::SavePlayerData() {
    if (!Owner || !Owner->PlayerDAO) return;
    // All four tables are written together: a process killed half-way keeps the previous save whole.
    const bool LevelsTouched = PlayerLevelList.AccessedAfterSave();
    // Both flags are read ahead of the writes; after a failed commit they would already be cleared
    // and could not be restored.
    const bool StagesTouched = PlayerStageList.AccessedAfterSave();
    (void)lf::db::TakeStorageTrouble();
    // Opened after any earlier storage trouble has been taken, so the kind reported below a failed
    // Commit belongs to this save.
    AbstructDAO::Batch Save;
    SavePlayerEntity();
    Owner->PlayerLevelDAO->UpdateDataByPlayerEntityList(PlayerLevelList, 0);
    Owner->PlayerStageDAO->UpdateDataByPlayerEntityList(PlayerStageList, 0);
    Owner->PlayerAnalyticsDAO->UpdateDataByEntity(1, PlayerAnalyticsEntity.Value());
    if (Save.Commit() != 0) {
        // The lists' writes cleared their flags, but the rollback undid them: the next save writes the
        // lists again, so nothing the player did is left out once the disk or the lock allows.
        if (LevelsTouched) PlayerLevelList.AccessedAfterSave(true);
        if (StagesTouched) PlayerStageList.AccessedAfterSave(true);
        AbstructDAO::Define::Log("player data: the save was not written");
        Owner->OnSaveFailed(lf::db::TakeStorageTrouble());
    }
}
