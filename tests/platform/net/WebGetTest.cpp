/*
 * Checks WebGet, a blocking HTTP fetch, and WebRequest, which runs one on another thread, against
 * servers inside the test process on 127.0.0.1. The NetWebGet fixture runs a cpp-httplib server,
 * and its tests pick a route through Url() to get a given answer: exact bytes, an error status, a
 * delay, a slow body or a redirect. HostileServer writes to raw sockets instead, because its
 * answers have no end. Both servers bind before their thread starts, so the port is known when a
 * test builds its address, and both join that thread before they go away.
 */
#include "platform/net/WebGet.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using lf::net::WebError;
using lf::net::WebGet;
using lf::net::WebRequest;
using Clock = std::chrono::steady_clock;

// A real cpp-httplib server on 127.0.0.1 and a free port, for the life of the fixture.
class NetWebGet : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.Get("/bytes", [](const httplib::Request&, httplib::Response& Res) {
            // The length is passed because the literal holds a zero byte: built from the pointer
            // alone, the string would end after "a". The six bytes also cover a value above 0x7f
            // and a line end, which text handling could alter.
            std::string Body("a\0b\xff\r\n", 6);
            Res.set_content(Body, "application/octet-stream");
        });
        server_.Get("/echo", [](const httplib::Request& Req, httplib::Response& Res) {
            Res.set_content(Req.get_param_value("t"), "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& Res) { Res.status = 404; });
        server_.Get("/slow", [](const httplib::Request&, httplib::Response& Res) {
            std::this_thread::sleep_for(700ms);
            Res.set_content("late", "text/plain");
        });
        // Headers at once, then one byte every 50 ms ("n" bytes): each read is quick, the whole is not.
        server_.Get("/trickle", [](const httplib::Request& Req, httplib::Response& Res) {
            const std::size_t Bytes = std::stoul(Req.get_param_value("n"));
            Res.set_chunked_content_provider("text/plain",
                                             [Bytes](std::size_t Offset, httplib::DataSink& Sink) {
                                                 // Offset counts the bytes already written. With n=8
                                                 // the calls at offsets 0 to 7 write one byte each
                                                 // and the call at 8 ends the body, after about 0.4 s
                                                 // in all.
                                                 if (Offset >= Bytes) {
                                                     Sink.done();
                                                     return true;
                                                 }
                                                 std::this_thread::sleep_for(50ms);
                                                 return Sink.write("x", 1);
                                             });
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& Res) {
            Res.set_content(std::string(100000, 'b'), "text/plain");
        });
        server_.Get("/redirect",
                    [](const httplib::Request&, httplib::Response& Res) { Res.set_redirect("/bytes"); });
        server_.Get("/relative/go", [](const httplib::Request&, httplib::Response& Res) {
            Res.set_redirect("../bytes");
        });
        server_.Get("/loop", [](const httplib::Request&, httplib::Response& Res) { Res.set_redirect("/loop"); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        // listen_after_bind blocks until stop(), hence the thread. SetUp returns once the server
        // reports that it runs, so neither a test's first request nor the stop() in TearDown comes
        // too early.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    void TearDown() override {
        server_.stop();
        // The thread is not joinable if the port assertion ended SetUp early, since googletest
        // still calls TearDown then. Otherwise the join is required: destroying a joinable
        // std::thread terminates the process.
        if (thread_.joinable()) thread_.join();
    }
    std::string Url(const std::string& Path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + Path;
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(NetWebGet, ReturnsTheBodyBytes) {
    auto R = WebGet(Url("/bytes"), {.TimeOutSeconds = 5});
    ASSERT_TRUE(R.IsOk()) << R.Message;
    EXPECT_EQ(R.Status, 200);
    EXPECT_EQ(R.Body, (std::vector<std::uint8_t>{'a', 0, 'b', 0xff, '\r', '\n'}));

    auto Query = WebGet(Url("/echo?t=1500032400"), {.TimeOutSeconds = 5});
    ASSERT_TRUE(Query.IsOk()) << Query.Message;
    EXPECT_EQ(Query.BodyText(), "1500032400");

    auto Redirected = WebGet(Url("/redirect"), {.TimeOutSeconds = 5});
    ASSERT_TRUE(Redirected.IsOk()) << Redirected.Message;
    EXPECT_EQ(Redirected.Body.size(), 6u);
}

TEST_F(NetWebGet, FailuresAreResultsOfTheirKind) {
    struct Case {
        std::string Url;
        WebError Error;
    } Cases[] = {
        {Url("/missing"), WebError::HttpStatus},
        {"ftp://127.0.0.1/file", WebError::BadUrl},
        {"127.0.0.1/no-scheme", WebError::BadUrl},
        {"http:///path", WebError::BadUrl},
        {"http://127.0.0.1:" + std::to_string(port_) + "/bad path", WebError::BadUrl},
    };
    for (const Case& C : Cases) {
        auto R = WebGet(C.Url, {.TimeOutSeconds = 5});
        EXPECT_EQ(R.Error, C.Error) << C.Url << ": " << R.Message;
        EXPECT_FALSE(R.IsOk()) << C.Url;
        EXPECT_FALSE(R.Message.empty()) << C.Url;
    }
    // The status code is kept in a failed result, so a caller can still tell which refusal it was.
    EXPECT_EQ(WebGet(Url("/missing")).Status, 404);

    // A port nobody listens on: bind a free one without listening.
    const int Sock = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(Sock, 0);
    // The port stays 0 here, so bind picks a free one and getsockname reads it back. The socket is
    // held open during the request, which keeps the port reserved while connections to it are
    // refused.
    sockaddr_in Addr{};
    Addr.sin_family = AF_INET;
    Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(Sock, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr), 0);
    socklen_t Len = sizeof Addr;
    ASSERT_EQ(::getsockname(Sock, reinterpret_cast<sockaddr*>(&Addr), &Len), 0);
    const int FreePort = ntohs(Addr.sin_port);
    auto Refused = WebGet("http://127.0.0.1:" + std::to_string(FreePort) + "/", {.TimeOutSeconds = 5});
    EXPECT_EQ(Refused.Error, WebError::Transfer) << Refused.Message;
    ::close(Sock);
}

TEST_F(NetWebGet, TimesOutOnASlowServer) {
    const auto Start = Clock::now();
    auto R = WebGet(Url("/slow"), {.TimeOutSeconds = 0.3});
    const auto Took = Clock::now() - Start;
    // The route answers after 700 ms and the time-out is 300 ms. The lower bound of 250 ms shows
    // that the request really waited and did not fail early for another reason.
    EXPECT_EQ(R.Error, WebError::TimeOut) << R.Message;
    EXPECT_LT(Took, 1200ms);
    EXPECT_GE(Took, 250ms);
}

TEST_F(NetWebGet, TheTimeOutCoversTheWholeBody) {
    const auto Start = Clock::now();
    // Bytes arrive every 50 ms, so a time-out restarted by each read would never reach 0.4 s. The
    // 2 s bound is below the 3 s of the full body, so waiting for the end fails too.
    auto R = WebGet(Url("/trickle?n=60"), {.TimeOutSeconds = 0.4});  // the body takes 3 s
    const auto Took = Clock::now() - Start;
    EXPECT_EQ(R.Error, WebError::TimeOut) << R.Message;
    EXPECT_LT(Took, 2000ms);

    auto Patient = WebGet(Url("/trickle?n=8"), {.TimeOutSeconds = 10});
    ASSERT_TRUE(Patient.IsOk()) << Patient.Message;
    EXPECT_EQ(Patient.BodyText(), std::string(8, 'x'));
}

TEST_F(NetWebGet, RefusesBodiesOverTheLimit) {
    auto R = WebGet(Url("/big"), {.TimeOutSeconds = 5, .MaxBodyBytes = 1000});
    EXPECT_EQ(R.Error, WebError::TooLarge) << R.Message;
    EXPECT_TRUE(R.Body.empty());
    // The limit is inclusive: a body of exactly 100000 bytes passes with MaxBodyBytes at 100000.
    EXPECT_TRUE(WebGet(Url("/big"), {.TimeOutSeconds = 5, .MaxBodyBytes = 100000}).IsOk());
}

TEST_F(NetWebGet, FollowsAFewRedirectsAndNoMore) {
    // The second route redirects to "../bytes", which has to be resolved against the path of the
    // request: from /relative/go it leads to /bytes.
    for (const char* Path : {"/redirect", "/relative/go"}) {
        auto R = WebGet(Url(Path), {.TimeOutSeconds = 5});
        ASSERT_TRUE(R.IsOk()) << Path << ": " << R.Message;
        EXPECT_EQ(R.Body.size(), 6u) << Path;
    }
    auto Loop = WebGet(Url("/loop"), {.TimeOutSeconds = 5});
    EXPECT_EQ(Loop.Error, WebError::Transfer) << Loop.Message;
    EXPECT_NE(Loop.Message.find("redirects"), std::string::npos) << Loop.Message;
}

// A server on 127.0.0.1 that reads a request and then sends what Send writes, for as long as the client
// takes it (at most Limit bytes): answers no real server would send.
class HostileServer {
  public:
    // Listening starts before the thread does, so a client that connects before accept is reached
    // waits in the backlog. One connection is served per object.
    explicit HostileServer(std::function<bool(int Sock)> Send) : send_(std::move(Send)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in Addr{};
        Addr.sin_family = AF_INET;
        Addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&Addr), sizeof Addr);
        ::listen(listen_, 4);
        socklen_t Len = sizeof Addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&Addr), &Len);
        port_ = ntohs(Addr.sin_port);
        thread_ = std::thread([this] {
            const int Sock = ::accept(listen_, nullptr, nullptr);
            if (Sock < 0) return;
            char Buffer[4096];
            (void)::recv(Sock, Buffer, sizeof Buffer, 0);  // the request (small, one read)
            // A client that stays connected but stops reading would block send. After 10 s without
            // progress the send fails, which ends the loop and lets the destructor's join return.
            timeval Tv{10, 0};
            ::setsockopt(Sock, SOL_SOCKET, SO_SNDTIMEO, &Tv, sizeof Tv);
            while (!stop_ && send_(Sock)) {
            }
            ::close(Sock);
        });
    }
    ~HostileServer() {
        // The flag ends a sending loop between two sends, and the shutdown wakes a thread still
        // waiting in accept when no client ever came. Both must come before the join, which would
        // otherwise wait for ever.
        stop_ = true;
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        if (thread_.joinable()) thread_.join();
    }
    std::string Url(const std::string& Path) const { return "http://127.0.0.1:" + std::to_string(port_) + Path; }
    // Sends all of Text; false when the client no longer takes it.
    static bool Send(int Sock, const std::string& Text) {
        // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE
        // and kill the test process. A partial send counts as a refusal.
        return ::send(Sock, Text.data(), Text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(Text.size());
    }

  private:
    std::function<bool(int)> send_;
    std::atomic<bool> stop_{false};
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Reads this process's resident memory from Linux's /proc. For a line "VmRSS:    5120 kB" the text
// after the six-character label goes to stoll, which skips the blanks and stops at the unit,
// giving 5120. Returns -1 if there is no such line.
long long ResidentKiB() {
    std::ifstream In("/proc/self/status");
    std::string Line;
    while (std::getline(In, Line))
        if (Line.rfind("VmRSS:", 0) == 0) return std::stoll(Line.substr(6));
    return -1;
}

TEST(NetWebGetHostile, HeadersAndBodiesPastTheirLimitsEndTheRequestAtOnce) {
    struct Case {
        const char* Name;
        // The state counts the sends so far. It is 0 on the first call, which therefore starts the
        // response, and later calls add more of the same part.
        std::function<bool(int&, int)> Send;  // (state, socket) -> go on
        std::size_t MaxBody;
    };
    // One filler line is 1012 bytes. The two cases without a body allow 64 MiB of body, far above
    // the 16 MiB growth checked below, so the body limit cannot be what saves them.
    const std::string Header = "X-Filler: " + std::string(1000, 'h') + "\r\n";
    const std::string Chunk(16 * 1024, 'b');
    const Case Cases[] = {
        {"headers for ever",
         [&](int& Sent, int Sock) {
             return HostileServer::Send(Sock, Sent++ == 0 ? "HTTP/1.1 200 OK\r\n" + Header : Header);
         },
         std::size_t{64} << 20},
        {"a status line for ever",
         [&](int& Sent, int Sock) {
             return HostileServer::Send(Sock, Sent++ == 0 ? "HTTP/1.1 200 " + Chunk : Chunk);
         },
         std::size_t{64} << 20},
        {"a body far larger than announced limits, announced",
         [&](int& Sent, int Sock) {
             // Announces 100 MiB against a limit of 4096 bytes; the first chunk of 16384 bytes
             // already exceeds that limit as well.
             return HostileServer::Send(
                 Sock, Sent++ == 0 ? "HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\n" + Chunk : Chunk);
         },
         4096},
        {"a chunked body that never ends",
         [&](int& Sent, int Sock) {
             char Size[32];
             // Chunk sizes are written in hexadecimal, so 16384 bytes give "4000" and a line end.
             // The zero-size chunk that would close the body is never sent.
             std::snprintf(Size, sizeof Size, "%zx\r\n", Chunk.size());
             return HostileServer::Send(Sock, (Sent++ == 0 ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                                            : std::string()) +
                                                  Size + Chunk + "\r\n");
         },
         4096},
        {"a body without a length that never ends",
         [&](int& Sent, int Sock) {
             // With neither a length nor chunked encoding, the body lasts until the connection
             // closes, and this server keeps it open while the client reads.
             return HostileServer::Send(Sock, Sent++ == 0 ? "HTTP/1.1 200 OK\r\n\r\n" + Chunk : Chunk);
         },
         4096},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // State is declared before Server because the server's thread uses it by reference: Server
        // is destroyed first and joins that thread while State still exists.
        int State = 0;
        HostileServer Server([&](int Sock) { return C.Send(State, Sock); });
        const long long Before = ResidentKiB();
        const auto Start = Clock::now();
        auto R = WebGet(Server.Url("/api/fst"), {.TimeOutSeconds = 10, .MaxBodyBytes = C.MaxBody});
        // Within moments, not at the time-out (10 s); bounded generously for a loaded machine.
        EXPECT_LT(Clock::now() - Start, 5s);
        EXPECT_EQ(R.Error, WebError::TooLarge) << R.Message;
        // The server thread lives in the same process, so its own memory counts too. The bound is
        // 16 MiB, expressed in KiB.
        EXPECT_LT(ResidentKiB() - Before, 16 * 1024) << "KiB the request grew this process by";
    }
}

TEST_F(NetWebGet, ARequestRunsOffTheCallingThreadAndIsPolled) {
    // Declared before the request, so that it outlives the callback that writes to it from another
    // thread.
    std::thread::id DoneOn;
    WebRequest Req(Url("/bytes"), {.TimeOutSeconds = 5},
                   [&](const lf::net::WebResult&) { DoneOn = std::this_thread::get_id(); });
    const auto Deadline = Clock::now() + 5s;
    while (!Req.IsDone() && Clock::now() < Deadline) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(Req.IsDone());
    EXPECT_TRUE(Req.Result().IsOk()) << Req.Result().Message;
    EXPECT_EQ(Req.Result().Body.size(), 6u);
    // Let OnDone finish (it runs right after IsDone turns true).
    std::this_thread::sleep_for(20ms);
    EXPECT_NE(DoneOn, std::this_thread::get_id());
}

TEST_F(NetWebGet, DestroyingARequestCancelsItPromptly) {
    const auto Start = Clock::now();
    // Lives outside the block because the callback fills it in while the request is being
    // destroyed. Reading it right after the block relies on the destructor returning only once the
    // callback has run.
    lf::net::WebResult Seen;
    {
        WebRequest Req(Url("/trickle?n=60"), {.TimeOutSeconds = 10},
                       [&](const lf::net::WebResult& R) { Seen = R; });
        std::this_thread::sleep_for(150ms);
        EXPECT_FALSE(Req.IsDone());
    }
    // The full body would take 3 s, so staying under 2 s shows that the destructor cut the
    // transfer short instead of waiting for it.
    EXPECT_LT(Clock::now() - Start, 2000ms);
    EXPECT_EQ(Seen.Error, WebError::Cancelled) << Seen.Message;
}

}  // namespace
