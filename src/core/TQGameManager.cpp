#include "core/TQGameManager.h"

#include "data/cache/EntityService.h"
#include "game/GimmickManager.h"
#include "services/AdService.h"
#include "services/AnalyticsService.h"
#include "services/CommonService.h"
#include "services/PushService.h"
#include "services/StageService.h"
#include "util/TQTimer.h"

namespace {
std::string NoneText(const std::string& Key) {
    return "key :" + Key + " is none!";
}
}  // namespace

TQGameManager::TQGameManager() {
    PopupCounter::SetCurrent(&Popups);
}

TQGameManager::~TQGameManager() {
    if (PopupCounter::Current() == &Popups) PopupCounter::SetCurrent(nullptr);
}

void TQGameManager::OnFirstActivate() {
    if (CommonService) return;
    TQTimer = std::make_unique<::TQTimer>();
    CommonService = std::make_unique<::CommonService>();
    EntityService = std::make_unique<::EntityService>();
    StageService = std::make_unique<::StageService>();
    GimmickManager = std::make_unique<::GimmickManager>();
    AdService = std::make_unique<::AdService>();
    AnalyticsService = std::make_unique<::AnalyticsService>();
    PushService = std::make_unique<::PushService>();
    MakerData = std::make_unique<::MakerData>();
}

std::string TQGameManager::GetWord(const std::string& Key) const {
    return NoneText(Key);
}
std::string TQGameManager::GetCommonWord(const std::string& Key) const {
    return NoneText(Key);
}
float TQGameManager::GetParam(const std::string&) const {
    return 0.0f;
}
std::string TQGameManager::GetSdkId(const std::string& Key) const {
    return NoneText(Key);
}
void TQGameManager::ShowAlertPop(const std::string&, const std::string&) {}
void TQGameManager::Init() {}
void TQGameManager::OnPause(bool) {}
