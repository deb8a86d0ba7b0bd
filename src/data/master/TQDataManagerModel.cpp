#include "data/master/TQDataManagerModel.h"

void TQDataManagerModel::SavePlayerData() {}
void TQDataManagerModel::SavePlayerEntity() {}
