/*
 * Checks that the reported version name equals the build's version macro.
 */
#include <gtest/gtest.h>

#include "platform/app/AppInfo.h"

TEST(AppInfo, VersionNameComesFromTheBuild) {
    EXPECT_EQ(lf::app::VersionName(), LINEFUSE_VERSION);
}
