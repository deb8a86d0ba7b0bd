#include "data/master/TQDataManager.h"

TQDataManager::TQDataManager() = default;
TQDataManager::~TQDataManager() = default;
