#pragma once
// The data manager (GD::I()): copies the key store, opens the player tables and runs the master-data
// pipeline of every start (server time and maintenance, the version file, the forced update, the game
// and stage files when due, the final load), then moves on to the title scene.
#include <memory>
#include <string>

#include "core/TQSingleton.h"

class TQDataManagerModel;
class TQParseManager;
class PlayerDAO;

class TQDataManager : public TQSingleton<TQDataManager> {
  public:
    TQDataManager();
    ~TQDataManager() override;

    std::string DataPath;
    std::string PersistentDataPath;
    ::TQDataManagerModel* TQDataManagerModel = nullptr;  // on the same object
    ::TQParseManager* TQParseManager = nullptr;          // on the same object
};
