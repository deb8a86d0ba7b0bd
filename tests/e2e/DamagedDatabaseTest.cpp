// The game program started over a database file that does not open with the key: it keeps the file
// aside under a dated name, starts a new database and tells the player once (a popup with OK, before the
// rest of start-up), instead of crashing or running with every save failing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/io/Json.h"

#include "support/RunProgram.h"
#include "data/entities/LanguageType.h"
#include "util/GlobalWord.h"

namespace {

namespace fs = std::filesystem;
using Json = lf::Json;
const std::string kProgram = LINEFUSE_BINARY_DIR "/linefuse";

TEST(DamagedDatabase, TheGameSetsTheFileAsideAndStartsANewDatabase) {
    lf::testing::ScratchDir Dir;
    const fs::path Data = fs::path(Dir.Path()) / "data";
    fs::create_directories(Data);
    std::string Garbage(16384, '\0');
    std::mt19937 Rng(7);
    for (char& C : Garbage) C = static_cast<char>(Rng());
    std::ofstream(Data / "tmp.png", std::ios::binary) << Garbage;

    // Port 9 on loopback: nothing listens, so start-up ends in the retry popup after opening the tables.
    auto R =
        lf::testing::RunProgram(kProgram, {"--headless", "--frames", "120", "--data-dir", Data.string(),
                                           "--content-url", "http://127.0.0.1:9", "--request-timeout", "1"},
                                "LANG=C LC_ALL= LC_MESSAGES=");
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    Json J = Json::parse(R.Out);
    EXPECT_EQ(J.value("popup", ""), GlobalWord::In(GlobalWord::DataSetAsideWord, static_cast<int>(LanguageType::En)));
    EXPECT_EQ(J.value("popupButton", ""), GlobalWord::OkBtnWord);
    ASSERT_TRUE(J.contains("databaseSetAside")) << R.Out;
    const std::string Aside = J["databaseSetAside"];
    EXPECT_EQ(Aside.rfind("tmp.png.damaged-", 0), 0u) << Aside;

    std::ifstream Kept(Data / Aside, std::ios::binary);
    std::string KeptBytes((std::istreambuf_iterator<char>(Kept)), {});
    EXPECT_EQ(KeptBytes, Garbage) << "the damaged file must be kept byte for byte";
    ASSERT_TRUE(fs::exists(Data / "tmp.png")) << "a new database is created in its place";
    EXPECT_GT(fs::file_size(Data / "tmp.png"), 0u);
    EXPECT_NE(R.Err.find("starting a new database"), std::string::npos) << R.Err;

    // A second start over the new database keeps it, and says nothing about it (once is enough).
    auto Again =
        lf::testing::RunProgram(kProgram, {"--headless", "--frames", "30", "--data-dir", Data.string(),
                                           "--content-url", "http://127.0.0.1:9", "--request-timeout", "1"},
                                "LANG=C LC_ALL= LC_MESSAGES=");
    ASSERT_EQ(Again.ExitCode, 0) << Again.Err;
    const Json J2 = Json::parse(Again.Out);
    EXPECT_FALSE(J2.contains("databaseSetAside")) << Again.Out;
    EXPECT_NE(J2.value("popup", ""), J.value("popup", "")) << Again.Out;
}

}  // namespace
