#include "platform/audio/Haptics.h"

namespace lf {
namespace {

// Bounded so a long session cannot grow it without limit; the newest requests are kept.
constexpr std::size_t kMaxRecorded = 1024;

std::vector<HapticStyle>& Log() {
    static std::vector<HapticStyle> log;
    return log;
}

}  // namespace

void Haptics::Vibrate(HapticStyle style) {
    auto& log = Log();
    if (log.size() >= kMaxRecorded) log.erase(log.begin(), log.begin() + kMaxRecorded / 2);
    log.push_back(style);
}

std::vector<HapticStyle> Haptics::Recorded() {
    return Log();
}

std::size_t Haptics::Count() {
    return Log().size();
}

void Haptics::Clear() {
    Log().clear();
}

}  // namespace lf
