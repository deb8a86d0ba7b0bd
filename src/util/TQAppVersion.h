#pragma once
// The application's version name as the running build reports it (e.g. "1.0.0").
#include <string>

struct TQAppVersion {
    static std::string GetAppVersion();
};
