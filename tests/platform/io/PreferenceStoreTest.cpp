/*
 * Checks that float preferences persist in a file and that absent or unusable values read as the
 * caller's default. Several tests reopen the file with a new store, or change it through
 * SaveStore, so that results come from disk and not from memory.
 */
#include "platform/io/PreferenceStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/io/Files.h"
#include "platform/io/IoTestSupport.h"
#include "platform/io/Paths.h"
#include "platform/io/SaveStore.h"

namespace {

using lf::io::PreferenceStore;

TEST(IoPreferenceStore, MissingValuesReadAsTheDefault) {
    lf::io::test::TempFolder Dir;
    PreferenceStore Prefs(Dir / "preferences.json");
    EXPECT_EQ(Prefs.GetFloat("time_scale", 1.0f), 1.0f);
    EXPECT_FALSE(Prefs.HasKey("time_scale"));
    EXPECT_FALSE(lf::io::Files::Exists(Prefs.File()));
}

TEST(IoPreferenceStore, ValuesSurviveANewStoreOnTheSameFile) {
    lf::io::test::TempFolder Dir;
    for (float Value : {0.0f, 0.1f, 2.5f, -3.25f, 1e-7f, 3.4e38f}) {
        // Each call builds its own store, so the value must travel through the file. The
        // comparison is exact, so the stored text needs enough digits to restore the same float.
        ASSERT_TRUE(PreferenceStore(Dir / "p.json").SetFloat("time_scale", Value));
        EXPECT_EQ(PreferenceStore(Dir / "p.json").GetFloat("time_scale", 1.0f), Value);
    }
    ASSERT_TRUE(PreferenceStore(Dir / "p.json").DeleteKey("time_scale"));
    EXPECT_EQ(PreferenceStore(Dir / "p.json").GetFloat("time_scale", 1.0f), 1.0f);
}

TEST(IoPreferenceStore, RefusesNonFiniteValuesAndIgnoresDamagedOnes) {
    lf::io::test::TempFolder Dir;
    PreferenceStore Prefs(Dir / "p.json");
    ASSERT_TRUE(Prefs.SetFloat("time_scale", 2.0f));
    EXPECT_FALSE(Prefs.SetFloat("time_scale", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(Prefs.SetFloat("time_scale", std::numeric_limits<float>::infinity()));
    EXPECT_EQ(Prefs.GetFloat("time_scale", 1.0f), 2.0f);
    // SaveStore writes the text directly, bypassing the checks in SetFloat. "2x" starts with a
    // valid number and 1e99 exceeds the float range, yet both must give the default and not 2 or
    // infinity.
    for (const char* Bad : {"fast", "2x", "", "inf", "nan", "1e99"}) {
        ASSERT_TRUE(lf::io::SaveStore::Write(Prefs.File(), "time_scale", Bad));
        EXPECT_EQ(Prefs.GetFloat("time_scale", 1.0f), 1.0f) << Bad;
    }
}

TEST(IoPreferenceStore, TheDefaultStoreLivesInTheDataFolder) {
    lf::io::test::TempFolder Dir;
    lf::io::Paths::SetDataDir(Dir.Path());
    EXPECT_EQ(PreferenceStore::Default().File(), Dir / "preferences.json");
    // There is no fixture to clear the override here, so the test does it before its folder is
    // deleted.
    lf::io::Paths::SetDataDir({});
}

}  // namespace
