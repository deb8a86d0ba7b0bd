/*
 * Supplies the version text from the LINEFUSE_VERSION macro and a fixed platform name.
 */
#include "platform/app/AppInfo.h"

namespace lf::app {

std::string VersionName() {
    return LINEFUSE_VERSION;
}

std::string PlatformName() {
    return "Desktop";
}

}  // namespace lf::app
