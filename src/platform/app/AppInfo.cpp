#include "platform/app/AppInfo.h"

#include <cstdlib>

namespace lf::app {

std::string VersionName() {
    return LINEFUSE_VERSION;
}

std::string PlatformName() {
    return "Desktop";
}

std::string SystemLocale() {
    // The order in which the C library itself decides the language of messages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return {};
}

}  // namespace lf::app
