/*
 * Checks which addresses UrlOpener passes on and how they reach the opener program. The first test
 * swaps in a launcher that records the argument list, while the other two let Open look for a
 * program by the name they set. Launcher, opener name and log sink are static, so the fixture puts
 * them back after each test. Refusals and a missing opener are recognised by the text collected in
 * log_.
 */
#include "platform/app/UrlOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/db/DbTestSupport.h"

namespace {

using lf::app::UrlOpener;

class UrlOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The sink captures this fixture, so it has to be removed before the fixture is destroyed.
        UrlOpener::SetLogSink([this](const std::string& Line) { log_ += Line + "\n"; });
    }
    void TearDown() override {
        // The launcher set by the first test refers to a local of its loop, and the later tests
        // need the real launch path, so it must not outlast its test.
        UrlOpener::SetLauncher(nullptr);
        UrlOpener::SetOpenerName("xdg-open");
        UrlOpener::SetLogSink(nullptr);
    }
    std::string log_;
};

TEST_F(UrlOpenerTest, OnlyHttpAndHttpsAddressesAreOpened) {
    // The scheme is matched without regard to case, a host must follow it, and spaces and control
    // characters such as newline or 0x7f are refused anywhere in the address.
    const std::vector<std::pair<std::string, bool>> Cases{
        {"https://example.com/policy", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/Licence?x=1#a", true},
        {"https://example.com/$(id)`uname`;x", true},  // handed over as one argument, never interpreted
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"https://", false},
        {"https:///path-without-host", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nsecond", false},
        {"https://example.com/\x7f", false},
        {"", false},
        {"key :policy_url is none!", false},
    };
    for (const auto& [Url, Accepted] : Cases) {
        SCOPED_TRACE(Url);
        std::vector<std::string> Got;
        UrlOpener::SetLauncher([&](const std::vector<std::string>& Args) {
            Got = Args;
            return true;
        });
        log_.clear();
        EXPECT_EQ(UrlOpener::Open(Url), Accepted);
        if (Accepted) {
            // The address arrives unchanged, capitals included, as the single argument after the
            // program name.
            EXPECT_EQ(Got, (std::vector<std::string>{"xdg-open", Url}));
        } else {
            EXPECT_TRUE(Got.empty()) << "a refused address must not reach the opener";
            EXPECT_NE(log_.find("only http and https addresses are opened"), std::string::npos);
        }
    }
}

TEST_F(UrlOpenerTest, TheRealOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    lf::test::TempFolder Folder;
    const std::string Record = Folder.File("args.txt");
    const std::string Opener = Folder.File("fake-opener");
    {
        // The inner scope closes the script before it is run; Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream Script(Opener);
        // Each argument goes on its own line, so an address split into pieces would show up as
        // extra lines.
        Script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << Record << "'; done\n";
    }
    std::filesystem::permissions(Opener, std::filesystem::perms(0700));
    UrlOpener::SetOpenerName(Opener);

    // ${IFS} stands in for the space a shell command would need, because Open refuses an address
    // with a real space before any launch.
    const std::string Url = "https://example.com/$(touch${IFS}" + Folder.File("pwned") + ")";
    ASSERT_TRUE(UrlOpener::Open(Url));
    // The record is read as soon as Open returns, so this test relies on the opener having
    // finished by then.
    std::ifstream In(Record);
    std::stringstream Text;
    Text << In.rdbuf();
    EXPECT_EQ(Text.str(), Url + "\n");
    EXPECT_FALSE(std::filesystem::exists(Folder.File("pwned"))) << "the address was run through a shell";
}

TEST_F(UrlOpenerTest, AMissingOpenerIsReportedNotRun) {
    UrlOpener::SetOpenerName("no-such-opener-on-this-machine");
    EXPECT_FALSE(UrlOpener::Open("https://example.com"));
    EXPECT_NE(log_.find("no 'no-such-opener-on-this-machine' on PATH"), std::string::npos);
}

}  // namespace
