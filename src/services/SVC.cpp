/*
 * Keeps the one set of lent service pointers that the static accessors read, together with the
 * owner that lent them. The lookups forward to the entity service and fall back to a placeholder
 * text or 0 without one.
 */
#include "services/SVC.h"

#include "data/cache/EntityService.h"

namespace {
SVC::Services gRegistered;
const void* gOwner = nullptr;
}  // namespace

const SVC::Services& SVC::Registered() {
    return gRegistered;
}

void SVC::Register(const Services& Lent, const void* Owner) {
    gRegistered = Lent;
    gOwner = Owner;
}

void SVC::Unregister(const void* Owner) {
    // If a second owner has registered since, a late call from the first must not clear the newer
    // services.
    if (Owner != gOwner) return;
    gRegistered = {};
    gOwner = nullptr;
}

std::string SVC::GetWord(const std::string& Key) {
    return gRegistered.Entity ? gRegistered.Entity->GetWord(Key) : EntityService::NoneText(Key);
}

std::string SVC::GetCommonWord(const std::string& Key) {
    return gRegistered.Entity ? gRegistered.Entity->GetCommonWord(Key) : EntityService::NoneText(Key);
}

float SVC::GetParam(const std::string& Key) {
    return gRegistered.Entity ? gRegistered.Entity->GetParam(Key) : 0.0f;
}

std::string SVC::GetSdkId(const std::string& Key) {
    return gRegistered.Entity ? gRegistered.Entity->GetSdkId(Key) : EntityService::NoneText(Key);
}
