/*
 * Finds the advertising service and runs its stored callbacks for the event components.
 */
#include "services/AdEventScript.h"

#include <utility>

#include "platform/sdk/MediationAds.h"
#include "services/AdService.h"
#include "services/SVC.h"
#include "util/TQUtil.h"

namespace ad_event_detail {

AdService* ServiceFor(AdService* Target) {
    if (Target) return Target;
    return SVC::Registered().Ad;
}

void RunAndEmpty(std::function<void()>& Callback) {
    auto cb = std::move(Callback);
    // Moving leaves the function's state unspecified, so it is emptied explicitly.
    Callback = nullptr;
    TQUtil::SafeCall(cb);
}

lf::sdk::MediationAds& Sdk() {
    return lf::sdk::MediationAds::Instance();
}

}  // namespace ad_event_detail
