// The content server as a real process on loopback, against clients that would knock over a server
// without limits: bodies that never end, clients that trickle their requests, thousands of byte ranges, a
// link out of the served folder, web pages posting to the admin endpoint. Every case must be refused
// while the server stays small in memory and goes on answering everyone else.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/master/KeyStoreUtility.h"
#include "platform/io/Files.h"
#include "platform/io/IoTestSupport.h"
#include "support/RawHttp.h"
#include "tools/ToolProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using lf::testing::RawConnection;
using lf::testing::RawReply;

constexpr long long kMiB = 1024 * 1024;

// Each test has a server process and a served folder of its own, so a memory peak or a changed
// maintenance state belongs to that test alone.
class ContentServerLimitsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(Prd());
        ASSERT_TRUE(KeyStoreUtility::CreateKeyStore(Dir / "Data.bytes", true));
        // The content is no real archive; the tests only compare bytes. The repeating alphabet
        // makes most shifts visible: byte 100 is 'w', because 100 % 26 is 22.
        std::string File(9394, '\0');
        for (std::size_t I = 0; I < File.size(); ++I) File[I] = static_cast<char>('a' + I % 26);
        std::ofstream(Prd() / "version.json.encrypted.zip", std::ios::binary) << File;
        file_ = File;
        // Port 0 lets the system pick a free port; Start() learns the number from the line the
        // server prints.
        server_ = std::make_unique<tool_test::ContentServer>(
            std::vector<std::string>{"--root", Prd().string(), "--keystore", (Dir / "Data.bytes").string(), "--port",
                                     "0"},
            Dir / "server.log");
        ASSERT_TRUE(server_->Start()) << server_->Printed() << server_->Log();
    }

    fs::path Prd() const { return Dir / "prd"; }
    int Port() const { return server_->Port(); }

    // One whole request on a connection of its own.
    RawReply Ask(const std::string& Request, std::chrono::milliseconds Limit = 10s) {
        // A fresh connection for each request, closed on return, so no request depends on how the
        // server left an earlier one. A failed Send is recorded, but the reply is still read.
        RawConnection C(Port());
        EXPECT_TRUE(C.Ok());
        EXPECT_TRUE(C.Send(Request));
        return C.Read(Limit);
    }
    // Each line in Extra must bring its own "\r\n", because the blank line that ends the head
    // follows directly.
    static std::string Get(const std::string& Path, const std::string& Extra = "") {
        return "GET " + Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + Extra + "\r\n";
    }
    // The length is taken from Body ("on=0" gives 4), so the request is well formed and only
    // Headers decides how it is judged. Headers follows the same line-end rule as Extra above.
    std::string AdminPost(const std::string& Headers, const std::string& Body = "on=0") const {
        return "POST /admin/maintenance HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(Port()) +
               "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
               std::to_string(Body.size()) + "\r\n" + Headers + "\r\n" + Body;
    }

    // A probe anyone might send: the server time, timed.
    std::chrono::milliseconds Probe(int* Status = nullptr) {
        // The clock starts before the connection is made, so time spent waiting to be accepted
        // counts too.
        const auto Start = Clock::now();
        const RawReply R = Ask(Get("/api/fst"));
        if (Status) *Status = R.Status;
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Start);
    }

    // Declared before server_ and so destroyed after it: the server has stopped by the time its
    // folder object goes.
    lf::io::test::TempFolder Dir;
    std::string file_;
    std::unique_ptr<tool_test::ContentServer> server_;
};

TEST_F(ContentServerLimitsTest, BodiesPastTheirLimitAreRefusedBeforeTheyAreRead) {
    struct Case {
        const char* Name;
        std::string Head;
        int Status;
    };
    // Each head is complete, blank line included, so the server can decide from it alone. The
    // 2048-byte case puts the limit for the server time below 2 KiB, while the admin endpoint has
    // to take the few bytes of a real change.
    const Case Cases[] = {
        {"a gigabyte to a file path",
         "POST /prd/x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1073741824\r\n\r\n", 413},
        {"a body to the server time",
         "GET /api/fst HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2048\r\n\r\n", 413},
        {"a quarter gigabyte to the admin endpoint",
         "POST /admin/maintenance HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Linefuse-Admin: 1\r\n"
         "Content-Length: 262144000\r\n\r\n",
         413},
        {"a body without a length",
         "POST /admin/maintenance HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Linefuse-Admin: 1\r\n"
         "Transfer-Encoding: chunked\r\n\r\n",
         411},
        {"a compressed body",
         "POST /admin/maintenance HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Linefuse-Admin: 1\r\n"
         "Content-Encoding: gzip\r\nContent-Length: 100\r\n\r\n",
         415},
        {"a client waiting for 100 Continue",
         "POST /prd/x HTTP/1.1\r\nHost: 127.0.0.1\r\nExpect: 100-continue\r\nContent-Length: 1073741824\r\n\r\n",
         413},
    };
    const std::string Chunk(256 * 1024, 'x');
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        RawConnection Conn(Port());
        ASSERT_TRUE(Conn.Send(C.Head));
        // The client goes on sending (16 MB) while the server answers and closes.
        for (int I = 0; I < 64 && Conn.Send(Chunk, 2s); ++I) {
        }
        // A Send that fails does not close this end, so an answer sent before the close can still
        // be read. If the server reset the connection over unread bytes, the answer could be lost
        // and Status would stay 0.
        const RawReply R = Conn.Read(10s);
        EXPECT_EQ(R.Status, C.Status) << R.Head;
    }
    // Four quarter-gigabyte uploads at once.
    std::vector<std::thread> Uploads;
    // Sized before the threads start, and each thread writes only its own element, so no lock is
    // needed; the join comes before the comparison.
    std::vector<int> Statuses(4, 0);
    for (int I = 0; I < 4; ++I)
        Uploads.emplace_back([&, I] {
            RawConnection Conn(Port());
            Conn.Send(std::string("POST /admin/maintenance HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Linefuse-Admin: 1\r\n") +
                      "Content-Length: 262144000\r\n\r\n");
            // At most 32 * 256 KiB = 8 MiB from each client, far less than the length it
            // announced.
            for (int K = 0; K < 32 && Conn.Send(Chunk, 2s); ++K) {
            }
            Statuses[static_cast<std::size_t>(I)] = Conn.Read(10s).Status;
        });
    for (auto& T : Uploads) T.join();
    EXPECT_EQ(Statuses, std::vector<int>(4, 413));
    // This is the highest value since the server started, so one reading covers the single cases
    // and the four parallel uploads together.
    const long long Peak = lf::testing::PeakResidentBytes(server_->Pid());
    // An unreadable figure is -1 and would pass the upper bound, so it is ruled out first.
    ASSERT_GT(Peak, 0);
    EXPECT_LT(Peak, 50 * kMiB) << "the server's peak resident memory";
    // The admin endpoint still takes a small, well-formed change.
    EXPECT_EQ(Ask(AdminPost("X-Linefuse-Admin: 1\r\n", "on=1")).Status, 200);
}

TEST_F(ContentServerLimitsTest, SlowClientsAreDroppedAndDoNotStarveTheOthers) {
    // More slow clients than a fixed pool of worker threads would have had, each trickling a request.
    constexpr int kSlow = 40;
    // Held by pointer because a RawConnection can be neither copied nor moved.
    std::vector<std::unique_ptr<RawConnection>> Slow;
    for (int I = 0; I < kSlow; ++I) {
        Slow.push_back(std::make_unique<RawConnection>(Port()));
        ASSERT_TRUE(Slow.back()->Ok());
        // No blank line follows, so the request stays unfinished and the server has to keep
        // waiting for the rest.
        ASSERT_TRUE(Slow.back()->Send("GET /api/fst HTTP/1.1\r\n"));
    }
    const auto Since = Clock::now();
    std::vector<std::chrono::milliseconds> Times;
    for (int Round = 0; Round < 5; ++Round) {
        // The bytes only lengthen an unfinished header name and never complete the request. The
        // result is ignored, since the server may already have dropped the client.
        for (auto& C : Slow) C->Send("X");  // a header byte now and then
        int Status = 0;
        Times.push_back(Probe(&Status));
        EXPECT_EQ(Status, 200);
        std::this_thread::sleep_for(200ms);
    }
    std::sort(Times.begin(), Times.end());
    // The probes are answered at once; the best of five bounds scheduling noise on a loaded machine.
    EXPECT_LT(Times.front(), 100ms);
    // The first probe starts right after Since. Held up until the slow clients time out, which by
    // the checks below takes at least 3 s, it would break this bound.
    EXPECT_LT(Times.back(), 3s);
    // A client that has not sent a whole request within the request time-out is answered 408 and dropped.
    const RawReply Dropped = Slow.front()->Read(20s);
    EXPECT_EQ(Dropped.Status, 408) << Dropped.Head;
    // Since was taken after all 40 had connected, so the first client really had slightly longer
    // than is measured here.
    EXPECT_GE(Clock::now() - Since, 3s) << "it had its few seconds";
    EXPECT_LT(Clock::now() - Since, 20s);
    // The others must go as well, not just the one that was read; WaitClosed drops whatever answer
    // comes before the close.
    for (auto& C : Slow) EXPECT_TRUE(C->WaitClosed(20s));
    int Status = 0;
    EXPECT_LT(Probe(&Status), 3s);
    EXPECT_EQ(Status, 200);
}

TEST_F(ContentServerLimitsTest, OversizedHeadersAreRefusedAndTheBacklogIsWide) {
    const RawReply Huge = Ask(Get("/api/fst", "X-Padding: " + std::string(100 * 1024, 'p') + "\r\n"));
    EXPECT_EQ(Huge.Status, 431) << Huge.Head;
    // The names run from "X-0" to "X-2999", about 32 KB in all, less than a third of the single
    // header above. Many small headers must therefore be refused too, not just one huge one.
    const RawReply Many = Ask(Get("/api/fst", [] {
        std::string H;
        for (int I = 0; I < 3000; ++I) H += "X-" + std::to_string(I) + ": 1\r\n";
        return H;
    }()));
    EXPECT_EQ(Many.Status, 431) << Many.Head;
    // The expected status is 414 and not 404: the length of the target is judged, not whether such
    // a file exists.
    const RawReply LongTarget = Ask(Get("/prd/" + std::string(4000, 'a')));
    EXPECT_EQ(LongTarget.Status, 414) << LongTarget.Head;
    EXPECT_EQ(Ask(Get("/api/fst")).Status, 200);

    // The listening socket's queue of pending connections: ss shows it as Send-Q.
    const tool_test::CommandRun Ss = tool_test::Run("ss -Hltn sport = :" + std::to_string(Port()));
    ASSERT_EQ(Ss.Exit, 0) << Ss.Output;
    // With -H there is no heading, so the first three fields of the line are the state, Recv-Q and
    // Send-Q, as in "LISTEN 0 512".
    std::istringstream Fields(Ss.Output);
    std::string State, RecvQ, SendQ;
    Fields >> State >> RecvQ >> SendQ;
    // The kernel caps the queue at net.core.somaxconn, so a machine where that is below 512 fails
    // here whatever the server asks for.
    EXPECT_GE(std::stoi(SendQ), 512) << Ss.Output;
}

TEST_F(ContentServerLimitsTest, ThousandsOfRangesGetTheFileOnceAndOneRangeItsSlice) {
    // One "0-" and 1999 more make 2000 ranges, each for the whole file. Served literally that
    // would be 2000 * 9394 bytes, almost 19 MB, for a request header of about 6 KB.
    std::string Ranges = "bytes=0-";
    for (int I = 1; I < 2000; ++I) Ranges += ",0-";
    const RawReply Many = Ask(Get("/prd/version.json.encrypted.zip", "Range: " + Ranges + "\r\n"));
    EXPECT_EQ(Many.Status, 200);
    EXPECT_EQ(Many.Body.size(), file_.size()) << "the whole file once, not a multipart answer";
    EXPECT_EQ(Many.Body, file_);
    const RawReply One = Ask(Get("/prd/version.json.encrypted.zip", "Range: bytes=100-199\r\n"));
    EXPECT_EQ(One.Status, 206);
    // Both ends of a byte range are included, so 100-199 is 100 bytes starting at offset 100.
    EXPECT_EQ(One.Body, file_.substr(100, 100));
    const long long Peak = lf::testing::PeakResidentBytes(server_->Pid());
    EXPECT_LT(Peak, 50 * kMiB);
}

TEST_F(ContentServerLimitsTest, NoLinkIsFollowedOutOfTheServedFolder) {
    // Next to prd and not in it, so only a link can lead from the served folder to this file.
    const fs::path Outside = Dir / "outside-secret.txt";
    std::ofstream(Outside) << "not for the network";
    fs::create_symlink("/etc/passwd", Prd() / "passwd");
    fs::create_symlink(Outside, Prd() / "secret.zip");
    fs::create_symlink("version.json.encrypted.zip", Prd() / "alias.zip");  // inside: fine
    fs::create_directory_symlink(Dir.Path(), Prd() / "up");
    // The last of these leads to the parent folder, which also holds the key store and the
    // server's log.
    for (const char* Path : {"/prd/passwd", "/prd/secret.zip", "/prd/up"}) {
        const RawReply R = Ask(Get(Path));
        EXPECT_EQ(R.Status, 404) << Path;
        // The status alone would not show a leak in the body. "root:" is how the superuser's entry
        // in the passwd file begins.
        EXPECT_EQ(R.Body.find("root:"), std::string::npos);
        EXPECT_EQ(R.Body.find("not for the network"), std::string::npos);
    }
    // A link is not refused for being a link: this one resolves to a file inside the folder and is
    // served with that file's bytes.
    const RawReply Alias = Ask(Get("/prd/alias.zip"));
    EXPECT_EQ(Alias.Status, 200);
    EXPECT_EQ(Alias.Body, file_);
}

TEST_F(ContentServerLimitsTest, TheAdminEndpointRefusesWhatWebPagesSend) {
    // An origin includes the port, which is known only once the server runs.
    const std::string Own = "http://127.0.0.1:" + std::to_string(Port());
    struct Case {
        const char* Name;
        std::string Headers;
        int Status;
    };
    // The header is required but not sufficient: a foreign Origin or a cross-site fetch is refused
    // even with it, and without it a request that names no origin is refused too.
    const Case Cases[] = {
        {"a form of another site", "Origin: http://evil.example\r\nX-Linefuse-Admin: 1\r\n", 403},
        {"a form of another site without the header", "Origin: http://evil.example\r\n", 403},
        {"a page fetched cross-site", "Sec-Fetch-Site: cross-site\r\nX-Linefuse-Admin: 1\r\n", 403},
        {"no header of the server's own", "", 403},
        {"the server's own origin with the header", "Origin: " + Own + "\r\nX-Linefuse-Admin: 1\r\n", 200},
        {"a program with the header", "X-Linefuse-Admin: 1\r\n", 200},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(Ask(AdminPost(C.Headers, "on=1")).Status, C.Status);
    }
    // A name made to resolve to loopback (DNS rebinding) is refused, even for reading.
    EXPECT_EQ(Ask("GET /admin/maintenance HTTP/1.1\r\nHost: evil.example\r\n\r\n").Status, 403);
    // The same read under a loopback name with the right port is allowed, so the refusal above
    // comes from the Host value.
    EXPECT_EQ(Ask("GET /admin/maintenance HTTP/1.1\r\nHost: localhost:" + std::to_string(Port()) + "\r\n\r\n").Status,
              200);
    // curl posts -d as a form and sends no Origin, so only the missing header can cause the 403.
    // The body is discarded and -w prints the status code, which leaves just three digits to
    // compare.
    EXPECT_EQ(tool_test::Run("curl -sS -o /dev/null -w '%{http_code}' -d on=1 " +
                             tool_test::Quote(server_->Url("/admin/maintenance")))
                  .Output,
              "403");
    // The header is the difference that matters from the call before, and it turns the answer into
    // 200.
    EXPECT_EQ(tool_test::Run("curl -sS -o /dev/null -w '%{http_code}' -H 'X-Linefuse-Admin: 1' -d on=0 " +
                             tool_test::Quote(server_->Url("/admin/maintenance")))
                  .Output,
              "200");
}

}  // namespace
