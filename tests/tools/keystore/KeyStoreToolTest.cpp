// The linefuse-keystore program, run as a separate process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/master/KeyStoreUtility.h"
#include "platform/io/Files.h"
#include "platform/io/IoTestSupport.h"
#include "platform/io/SaveStore.h"

namespace {

// Exit stays -1 when the program could not be started or did not end by itself, which matches none
// of the codes the tests expect.
struct ToolRun {
    int Exit = -1;
    std::string Output;  // stdout and stderr
};

// The line goes through the shell, so callers quote their paths. Both streams are merged, so a
// search of Output covers everything printed.
ToolRun Tool(const std::string& Args) {
    const std::string Cmd = std::string("'") + LINEFUSE_BINARY_DIR + "/linefuse-keystore' " + Args + " 2>&1";
    ToolRun R;
    FILE* P = popen(Cmd.c_str(), "r");
    if (P == nullptr) return R;
    char Buffer[512];
    while (std::fgets(Buffer, sizeof Buffer, P)) R.Output += Buffer;
    // Called after the output is read to its end; it waits for the program and yields its status.
    const int Status = pclose(P);
    R.Exit = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    return R;
}

TEST(KeyStoreTool, InitCreatesAValidKeyStoreAndNeverPrintsAKey) {
    lf::io::test::TempFolder Dir;
    const std::string File = (Dir / "Data.bytes").string();
    const ToolRun Init = Tool("init --out '" + File + "'");
    ASSERT_EQ(Init.Exit, 0) << Init.Output;
    EXPECT_TRUE(KeyStoreUtility::CheckKeyStore(File));
    // Looks for each stored value, not for its name, which may be printed.
    for (const char* Entry : {"DBKey", "ServerTimeKey", "ServerTimeIV"}) {
        const std::string Value = lf::io::SaveStore::Read(File, Entry).Value();
        EXPECT_EQ(Init.Output.find(Value), std::string::npos) << Entry;
    }
    const ToolRun Check = Tool("check '" + File + "'");
    EXPECT_EQ(Check.Exit, 0) << Check.Output;
}

TEST(KeyStoreTool, InitRefusesToReplaceKeysUnlessForced) {
    lf::io::test::TempFolder Dir;
    const std::string File = (Dir / "Data.bytes").string();
    ASSERT_EQ(Tool("init --out '" + File + "'").Exit, 0);
    const std::string Before = lf::io::Files::ReadText(File).Value();
    const ToolRun Again = Tool("init --out '" + File + "'");
    EXPECT_EQ(Again.Exit, 1);
    EXPECT_NE(Again.Output.find("exists"), std::string::npos) << Again.Output;
    EXPECT_EQ(lf::io::Files::ReadText(File).Value(), Before);
    ASSERT_EQ(Tool("init --force --out '" + File + "'").Exit, 0);
    // Forcing makes new keys, so the file's text changes.
    EXPECT_NE(lf::io::Files::ReadText(File).Value(), Before);
}

TEST(KeyStoreTool, CheckRejectsBrokenKeyStoresAndUsageErrorsSayHow) {
    lf::io::test::TempFolder Dir;
    const auto File = Dir / "Bad.bytes";
    // ServerTimeKey has an unfit value, and ServerTimeIV is left out. The check must name the bad
    // entry without quoting its value.
    ASSERT_TRUE(lf::io::SaveStore::Save(File, {{"DBKey", "k"}, {"ServerTimeKey", "short"}}));
    const ToolRun Bad = Tool("check '" + File.string() + "'");
    EXPECT_EQ(Bad.Exit, 1);
    EXPECT_NE(Bad.Output.find("ServerTimeKey"), std::string::npos) << Bad.Output;
    EXPECT_EQ(Bad.Output.find("short"), std::string::npos) << Bad.Output;  // the value is not shown
    EXPECT_EQ(Tool("check '" + (Dir / "missing").string() + "'").Exit, 1);

    // In turn: no command, no --out, --out without a value, an unknown command, check without a
    // file, and an unknown option. These exit with 2, while a refused or failed operation exits
    // with 1.
    for (const char* Args : {"", "init", "init --out", "frobnicate", "check", "init --out a --colour"}) {
        const ToolRun Usage = Tool(Args);
        EXPECT_EQ(Usage.Exit, 2) << Args;
        EXPECT_NE(Usage.Output.find("usage:"), std::string::npos) << Args;
    }
    // Asking for help is no error, so it exits with 0.
    const ToolRun Help = Tool("--help");
    EXPECT_EQ(Help.Exit, 0);
    EXPECT_NE(Help.Output.find("linefuse-keystore init --out FILE"), std::string::npos);
}

}  // namespace
