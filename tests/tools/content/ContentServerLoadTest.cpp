// A short run of the content server's load test (linefuse-server-load) against the real server on
// loopback: well-behaved clients mixed with slow and oversized ones. Every well-behaved request must be
// answered, every oversized one refused, and the server must stay small. The long run (200 clients for
// 30 s) belongs to scripts/perf-report.sh; this one is bounded to a few seconds.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/master/KeyStoreUtility.h"
#include "platform/io/IoTestSupport.h"
#include "support/ContentServerFixture.h"
#include "support/Sanitizers.h"
#include "tools/ToolProcess.h"

namespace {

TEST(ContentServerLoad, ABoundedMixedLoadIsServedWithoutErrors) {
    lf::io::test::TempFolder Dir;
    ASSERT_TRUE(content_fixture::Publish(Dir / "prd"));
    ASSERT_TRUE(KeyStoreUtility::CreateKeyStore(Dir / "Data.bytes", true));
    tool_test::ContentServer Server(
        {"--root", (Dir / "prd").string(), "--keystore", (Dir / "Data.bytes").string(), "--port", "0"},
        Dir / "server.log");
    ASSERT_TRUE(Server.Start()) << Server.Printed();
    const tool_test::CommandRun Load = tool_test::Run(
        tool_test::Quote(tool_test::Program("linefuse-server-load")) + " --port " + std::to_string(Server.Port()) +
        " --clients 40 --slow 8 --oversized 2 --seconds 3 --server-pid " + std::to_string(Server.Pid()));
    ASSERT_EQ(Load.Exit, 0) << Load.Output;
    const nlohmann::json R = nlohmann::json::parse(Load.Output, nullptr, false);
    ASSERT_TRUE(R.is_object()) << Load.Output;
    EXPECT_GT(R["requests"].get<long long>(), 100) << Load.Output;
    EXPECT_EQ(R["errors"].get<long long>(), 0) << Load.Output;
    EXPECT_GT(R["oversizedRefused"].get<long long>(), 0) << Load.Output;
    EXPECT_EQ(R["oversizedOther"].get<long long>(), 0) << Load.Output;
    // Under AddressSanitizer (run with its quarantine off, see CMakeLists.txt) the server carries the
    // sanitizer's shadow memory, redzones and allocator caches: about 200 MiB at this load. Its bound
    // still fails a server that buffers one announced 256 MB body.
    const char* AsanOptions = std::getenv("ASAN_OPTIONS");
    if (lf::testing::kAddressSanitizer && !(AsanOptions && std::strstr(AsanOptions, "quarantine_size_mb=0"))) {
        std::printf("server memory not judged under AddressSanitizer with its quarantine on\n");
    } else {
        EXPECT_LT(R["serverPeakRssMiB"].get<double>(), lf::testing::kAddressSanitizer ? 300.0 : 100.0)
            << Load.Output;
    }
    EXPECT_EQ(Server.Stop(), 0);
}

}  // namespace
