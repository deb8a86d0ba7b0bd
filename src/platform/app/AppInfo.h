#pragma once
// Facts about the running build and host: version name, platform identity.
#include <string>

namespace lf::app {

// The application's version name, as the build set it (e.g. "1.0.0").
std::string VersionName();

// The platform identity the game reports ("Desktop" on this build).
std::string PlatformName();

// The user's locale as the system names it ("ko_KR.UTF-8"): on the desktop the first set, non-empty one of
// LC_ALL, LC_MESSAGES and LANG; empty when none is set.
std::string SystemLocale();

}  // namespace lf::app
