#pragma once
// The data manager's in-memory model (GD::M()): every table's rows, the download bookkeeping of one
// start-up and the save of player data. A component on the data manager's object.
//
// The master-data addresses are the content base of this run (the --content-url option) followed by the
// fixed paths; each request carries "t=" + the game clock so that no cache serves an old file.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/cache/EntityCacheModel.h"
#include "data/entities/EntityConverter.h"
#include "data/master/DownloadTypes.h"
#include "platform/scene/Component.h"

class TQDataManager;

class TQDataManagerModel : public lf::Component, public EntityCacheModel, public EntityConverter {
  public:
    static constexpr std::string_view MASTER_VERSION_PATH = "/prd/version.json.encrypted.zip";
    static constexpr std::string_view MASTER_GAME_PATH = "/prd/game.json.encrypted.zip";
    static constexpr std::string_view MASTER_STAGE_PATH = "/prd/stage.json.encrypted.zip";

    // The content base of this run (lf::app::CurrentOptions().ContentUrl, without a trailing "/").
    static std::string ContentBase();
    // The server-time base of this run: --time-url, else the content base.
    static std::string ServerTimeBase();
    static std::string MASTER_VERSION_URL() { return ContentBase() + std::string(MASTER_VERSION_PATH); }
    static std::string MASTER_GAME_URL() { return ContentBase() + std::string(MASTER_GAME_PATH); }
    static std::string MASTER_STAGE_URL() { return ContentBase() + std::string(MASTER_STAGE_PATH); }
    static std::string SERVER_TIME_URL();

    // Url + ("&" when it already has a query, else "?") + "t=" + the game clock in decimal.
    static std::string GetTimeStampUrl(const std::string& Url);
    // The same with a given clock value (tests).
    static std::string GetTimeStampUrl(const std::string& Url, std::int64_t Now);

    // Which master files have been parsed in this run.
    DownloadTypes ReadyFlag = static_cast<DownloadTypes>(0);

    // The time-stamped address of Version, Game or Stage; an empty text for any other value.
    std::string GetDownloadURL(DownloadTypes Type) const;
    // The time-stamped address of the file's signature (its path + ".sig").
    std::string GetSignatureURL(DownloadTypes Type) const;
    // Stage: player_info.stage_version < VersionEntity.StageVersion; Game: the same for the game
    // version; false for any other type.
    bool IsLocalVersionOld(DownloadTypes Type);
    void SetReady(DownloadTypes Type);
    bool IsReady(DownloadTypes Type) const;
    void InitReady() { ReadyFlag = static_cast<DownloadTypes>(0); }
    void SetAllReady() { ReadyFlag = DownloadTypes::BroadCast; }

    // Writes player_info, the touched level and stage rows and player_analytics, all in one transaction.
    // Nothing happens before the data manager has opened the player tables.
    void SavePlayerData() override;
    void SavePlayerEntity();

    // The data manager on the same object (set by it when it is created).
    TQDataManager* Owner = nullptr;
};
