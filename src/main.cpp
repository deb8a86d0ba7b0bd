#include <cstdio>

#include "platform/app/AppInfo.h"

int main() {
    std::printf("linefuse %s\n", lf::app::VersionName().c_str());
    return 0;
}
