/*
 * Passes on the version name supplied by the platform layer.
 */
#include "util/TQAppVersion.h"

#include "platform/app/AppInfo.h"

std::string TQAppVersion::GetAppVersion() {
    return lf::app::VersionName();
}
