/*
 * Calls each owner's reset in turn and keeps no state of its own, so a new global that outlives a
 * test needs its line here, or its value leaks into the next test of the same process.
 */
#include "support/ResetGlobals.h"

#include "data/dao/AbstructDAO.h"
#include "data/master/KeyStoreUtility.h"
#include "data/master/TQDataManager.h"
#include "data/master/TQTimeUtil.h"
#include "platform/app/HeadlessReport.h"
#include "platform/sdk/Attribution.h"
#include "platform/sdk/CrashKit.h"
#include "platform/sdk/MediationAds.h"
#include "platform/sdk/RectangleAds.h"
#include "platform/sdk/Social.h"
#include "ui/popup/PopupMasterLoadError.h"
#include "util/GameHooks.h"
#include "util/TQAdvancedDebugLog.h"

namespace lf::testing {

void ResetGameGlobals() {
    GameHooks::ResetForTests();
    TQTimeUtil::ResetForTests();
    TQDataManager::ResetForTests();
    PopupMasterLoadError::ResetForTests();
    AbstructDAO::Define::ResetForTests();
    TQAdvancedDebugLog::ResetForTests();
    // Each harness has a key store of its own, so keys cached for one must not serve the next.
    KeyStoreUtility::ClearCache();
    lf::sdk::MediationAds::Instance().Reset();
    lf::sdk::RectangleAds::Reset();
    lf::sdk::Attribution::ResetForTests();
    lf::sdk::Social::ResetForTests();
    lf::sdk::CrashKit::ResetForTests();
    lf::app::HeadlessReport::Clear();
}

}  // namespace lf::testing
