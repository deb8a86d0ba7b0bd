/*
 * Resolves both accessors through TQDataManager::Instance(), so GD.h needs only forward
 * declarations.
 */
#include "data/master/GD.h"

#include "data/master/TQDataManager.h"
#include "data/master/TQDataManagerModel.h"

TQDataManager* GD::I() {
    return TQDataManager::Instance();
}
TQDataManagerModel& GD::M() {
    return *TQDataManager::Instance()->TQDataManagerModel;
}
