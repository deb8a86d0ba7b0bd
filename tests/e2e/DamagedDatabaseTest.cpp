// The game program started over a database file that does not open with the key: it keeps the file
// aside under a dated name, starts a new database and goes on with start-up (here up to the network
// retry popup, as no content server answers), instead of crashing or running with every save failing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/io/Json.h"

#include "support/RunProgram.h"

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
                                           "--content-url", "http://127.0.0.1:9", "--request-timeout", "1"});
    ASSERT_EQ(R.ExitCode, 0) << R.Err;
    Json J = Json::parse(R.Out);
    ASSERT_TRUE(J.contains("databaseSetAside")) << R.Out;
    const std::string Aside = J["databaseSetAside"];
    EXPECT_EQ(Aside.rfind("tmp.png.damaged-", 0), 0u) << Aside;

    std::ifstream Kept(Data / Aside, std::ios::binary);
    std::string KeptBytes((std::istreambuf_iterator<char>(Kept)), {});
    EXPECT_EQ(KeptBytes, Garbage) << "the damaged file must be kept byte for byte";
    ASSERT_TRUE(fs::exists(Data / "tmp.png")) << "a new database is created in its place";
    EXPECT_GT(fs::file_size(Data / "tmp.png"), 0u);
    EXPECT_NE(R.Err.find("starting a new database"), std::string::npos) << R.Err;

    // A second start over the new database keeps it.
    auto Again =
        lf::testing::RunProgram(kProgram, {"--headless", "--frames", "30", "--data-dir", Data.string(),
                                           "--content-url", "http://127.0.0.1:9", "--request-timeout", "1"});
    ASSERT_EQ(Again.ExitCode, 0) << Again.Err;
    EXPECT_FALSE(Json::parse(Again.Out).contains("databaseSetAside")) << Again.Out;
}

}  // namespace
