/*
 * Filters log lines through one process-wide switch and writes them to standard error.
 */
#include "util/TQAdvancedDebugLog.h"

#include <atomic>
#include <cstdio>

namespace {
// Atomic, so the switch can be changed while other threads are logging.
std::atomic<bool> gEnabled{true};
}

void TQAdvancedDebugLog::SetLogEnabled(bool enabled) {
    gEnabled.store(enabled);
}

bool TQAdvancedDebugLog::IsLogEnabled() {
    return gEnabled.load();
}

void TQAdvancedDebugLog::Write(Level level, std::string_view message) {
    // Needed here too, because the plain text overloads call Write without checking the switch.
    if (!IsLogEnabled()) return;
    const char* prefix = level == Level::Error     ? "[Error] "
                         : level == Level::Warning ? "[Warning] "
                                                   : "[Log] ";
    std::string line = prefix;
    line.append(message);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}
