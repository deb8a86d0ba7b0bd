/*
 * Tests the server time reply from its decoding up to a complete HTTP request. The first tests
 * decode JSON bodies holding an encrypted time and a maintenance flag, with a key passed in or
 * with the shared one from the key store, which a KeyStoreScope has to create beforehand. The next
 * ones apply a reply, which moves the clock offset, stores the flag through GameHooks and then
 * runs the callback. The last group fetches from a loopback server; its answers take effect only
 * while the test pumps the runtime on the main thread, and failures arrive at the retry popup
 * hook.
 */
#include "data/master/ServerTimeReply.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "data/master/MasterTestSupport.h"
#include "data/master/TQTimeUtil.h"
#include "platform/app/Options.h"
#include "platform/io/Crypto.h"
#include "platform/scene/MainThread.h"
#include "platform/scene/Runtime.h"
#include "util/GameHooks.h"

namespace {

using master_test::KeyStoreScope;
using namespace std::chrono_literals;

// Builds a decryptor straight from the scope's hexadecimal entries, for tests that pass the key
// explicitly. The key store must have been created first, because Value() is taken without a
// check.
ServerTimeDecryptor KeyStoreDecryptor(const KeyStoreScope& Scope) {
    return ServerTimeDecryptor::FromHex(Scope.Entry("ServerTimeKey"), Scope.Entry("ServerTimeIV")).Value();
}

// The reply a server holding the key store's keys sends, built independently of the decoder: the
// OpenSSL primitives on the hexadecimal key and vector.
std::string ReplyFor(const KeyStoreScope& Scope, const std::string& PlainTime, const std::string& Flag) {
    auto Key = lf::io::Crypto::HexDecode(Scope.Entry("ServerTimeKey")).Value();
    auto Iv = lf::io::Crypto::HexDecode(Scope.Entry("ServerTimeIV")).Value();
    auto Cipher = lf::io::Crypto::AesCbcEncrypt(Key, Iv, lf::io::AsBytes(PlainTime)).Value();
    // Flag is inserted as raw JSON, so a case can send true, 2.5 or null, and needs its own quotes
    // to send a string.
    return "{\"st\":\"" + lf::io::Crypto::Base64Encode(Cipher) + "\",\"mn\":" + Flag + "}";
}

TEST(MasterServerTimeReply, DecodesAReplyEncryptedWithTheKeyStoresKey) {
    KeyStoreScope Scope;
    Scope.CreateKeyStore();
    // Plain is the time before encryption and Flag the raw JSON token; the other two are the
    // expected results. The times cover surrounding spaces, a plus sign, an exponent and
    // 2214172799, which is beyond a signed 32-bit integer (2147483647). Among the flags any
    // non-zero number such as 2.5 means maintenance, and null means none.
    struct Case {
        std::string Plain, Flag;
        double Time;
        bool Maintenance;
    } Cases[] = {
        {"1500000000.7", "false", 1500000000.7, false},   {"1500000000", "true", 1500000000.0, true},
        {" 2214172799 ", "1", 2214172799.0, true},        {"+1.5e9", "0", 1.5e9, false},
        {"1500000000", "2.5", 1500000000.0, true},        {"1500000000", "\"True\"", 1500000000.0, true},
        {"1500000000", "\"False\"", 1500000000.0, false}, {"1500000000", "\"false\"", 1500000000.0, false},
        {"1500000000", "null", 1500000000.0, false},
    };
    for (const Case& C : Cases) {
        // Called without a key, Decode relies on the shared decryptor, so this also proves that
        // the key store is read correctly.
        auto Reply = ServerTimeReply::Decode(ReplyFor(Scope, C.Plain, C.Flag));
        ASSERT_TRUE(Reply) << C.Plain << " / " << C.Flag << ": " << Reply.Error();
        EXPECT_DOUBLE_EQ(Reply.Value().ServerTime, C.Time) << C.Plain;
        EXPECT_EQ(Reply.Value().IsInMaintenance, C.Maintenance) << C.Flag;
    }
    // A reply without a flag is not in maintenance.
    auto Key = KeyStoreDecryptor(Scope);
    // ReplyFor writes the mn member every time, so the body without it is put together by hand.
    auto NoFlag = ServerTimeReply::Decode("{\"st\":\"" + Key.Encrypt("1500000000").Value() + "\"}", Key);
    ASSERT_TRUE(NoFlag) << NoFlag.Error();
    EXPECT_FALSE(NoFlag.Value().IsInMaintenance);
}

TEST(MasterServerTimeReply, EncodeMakesWhatDecodeReads) {
    KeyStoreScope Scope;
    Scope.CreateKeyStore();
    const ServerTimeDecryptor Key = KeyStoreDecryptor(Scope);
    auto Body = ServerTimeReply::Encode("1700000000.25", true, Key);
    ASSERT_TRUE(Body);
    auto Reply = ServerTimeReply::Decode(Body.Value(), Key);
    ASSERT_TRUE(Reply) << Reply.Error();
    EXPECT_DOUBLE_EQ(Reply.Value().ServerTime, 1700000000.25);
    EXPECT_TRUE(Reply.Value().IsInMaintenance);
}

TEST(MasterServerTimeReply, UndecodableRepliesAreFailures) {
    KeyStoreScope Scope;
    Scope.CreateKeyStore();
    const ServerTimeDecryptor Key = KeyStoreDecryptor(Scope);
    const std::string Good = Key.Encrypt("1500000000").Value();
    // The key and vector have valid lengths, 64 and 32 hexadecimal digits for 32 and 16 bytes, so
    // the failure comes from the mismatch and not from an unusable key.
    auto Other = ServerTimeDecryptor::FromHex(std::string(64, '1'), std::string(32, '2')).Value();
    // The bodies fail at successive steps: JSON shape, type of st, Base64, block size, decryption,
    // the number, and lastly the flag. QUJD decodes to 3 bytes, while AES blocks have 16. inf, nan
    // and 1e400, which exceeds the range of a double, show that only finite times pass. The last
    // two have a good time, yet a bad flag rejects the whole reply.
    const std::string Cases[] = {
        "",
        "not json",
        "[1,2]",
        "{\"mn\":false}",
        "{\"st\":15,\"mn\":false}",
        "{\"st\":\"not base64!\",\"mn\":false}",
        "{\"st\":\"QUJD\",\"mn\":false}",  // Base64, but not whole AES blocks
        "{\"st\":\"" + Other.Encrypt("1500000000").Value() + "\",\"mn\":false}",  // other key
        "{\"st\":\"" + Key.Encrypt("abc").Value() + "\",\"mn\":false}",
        "{\"st\":\"" + Key.Encrypt("").Value() + "\",\"mn\":false}",
        "{\"st\":\"" + Key.Encrypt("1500000000x").Value() + "\",\"mn\":false}",
        "{\"st\":\"" + Key.Encrypt("inf").Value() + "\",\"mn\":false}",
        "{\"st\":\"" + Key.Encrypt("nan").Value() + "\",\"mn\":false}",
        "{\"st\":\"" + Key.Encrypt("1e400").Value() + "\",\"mn\":false}",
        "{\"st\":\"" + Key.Encrypt("15\xff").Value() + "\",\"mn\":false}",
        "{\"st\":\"" + Good + "\",\"mn\":\"yes\"}",
        "{\"st\":\"" + Good + "\",\"mn\":[true]}",
    };
    for (const std::string& Body : Cases) {
        EXPECT_FALSE(ServerTimeReply::Decode(Body, Key)) << Body;
    }
    // Without a usable key store nothing decodes.
    KeyStoreUtility::SetKeyStorePath(Scope.Dir / "absent.bytes");
    // The path alone is not enough: a shared decryptor loaded earlier could still hold the key, so
    // it is dropped to force a new load from the absent file.
    ServerTimeDecryptor::ResetShared();
    EXPECT_FALSE(ServerTimeReply::Decode("{\"st\":\"" + Good + "\",\"mn\":false}"));
}

TEST(MasterServerTimeReply, ApplyingSetsTheClockThenTheFlagThenCallsBack) {
    KeyStoreScope Scope;
    Scope.CreateKeyStore();
    std::vector<std::string> Order;
    // The hook and the callback append to the same list, which makes their relative order visible.
    GameHooks::Current().StoreMaintenanceFlag = [&](bool Flag) {
        Order.push_back(Flag ? "flag:true" : "flag:false");
    };
    bool Reported = false;
    const bool Applied =
        TQTimeUtil::ApplyServerTimeReply(ReplyFor(Scope, "1500000000.7", "true"), [&](bool Flag) {
            // The clock is already set when the callback runs.
            const std::int64_t Now = TQTimeUtil::GetNow();
            // GetNow runs 32400 seconds, nine hours, ahead of the server's time: 1500000000 +
            // 32400 = 1500032400. The second value allows for the fraction .7 and for a second
            // passing meanwhile.
            EXPECT_TRUE(Now == 1500032400 || Now == 1500032401) << Now;
            Reported = Flag;
            Order.push_back("callback");
        });
    EXPECT_TRUE(Applied);
    EXPECT_TRUE(Reported);
    EXPECT_EQ(Order, (std::vector<std::string>{"flag:true", "callback"}));
    // A missing callback is skipped.
    EXPECT_TRUE(TQTimeUtil::ApplyServerTimeReply(ReplyFor(Scope, "1500000000", "false"), nullptr));
}

TEST(MasterServerTimeReply, AnUndecodableReplyChangesNothingAndCallsNothing) {
    KeyStoreScope Scope;
    Scope.CreateKeyStore();
    // An arbitrary non-zero offset, so that both a reset to 0 and a newly computed offset would be
    // noticed.
    TQTimeUtil::SetDiffTimeFromServer(777);
    bool Touched = false;
    GameHooks::Current().StoreMaintenanceFlag = [&](bool) { Touched = true; };
    EXPECT_FALSE(
        TQTimeUtil::ApplyServerTimeReply("{\"st\":\"QUJD\",\"mn\":true}", [&](bool) { Touched = true; }));
    // This reply decrypts properly but holds a word where the time should be. Its flag is true and
    // still must not be stored, since time and flag are applied together or not at all.
    EXPECT_FALSE(
        TQTimeUtil::ApplyServerTimeReply(ReplyFor(Scope, "soon", "true"), [&](bool) { Touched = true; }));
    EXPECT_FALSE(Touched);
    EXPECT_EQ(TQTimeUtil::DiffTimeFromServer, 777);
}

// The whole request through a real server on loopback: the worker thread fetches, the main thread
// (the engine's routine pass) decodes, applies and calls back, and failures go to the retry popup.
class MasterServerTimeRequest : public ::testing::Test {
  protected:
    void SetUp() override {
        Scope.CreateKeyStore();
        // The handler runs on the server's threads while the test changes its settings, hence the
        // atomics and the mutex.
        Server.Get("/api/fst", [this](const httplib::Request&, httplib::Response& Res) {
            // Counted on arrival, before the wait, so a request the client later abandons is
            // included.
            ++Requests;
            // A slow server: the reply waits (cut short when the test ends).
            const auto Until = std::chrono::steady_clock::now() + Delay.load();
            while (!Stopping && std::chrono::steady_clock::now() < Until) std::this_thread::sleep_for(5ms);
            // Locked only after the wait, so Serve is not held up by a slow reply, and the reply
            // uses the status and body set at the moment of answering.
            std::lock_guard Lock(M);
            Res.status = Status;
            Res.set_content(Body, "application/json");
        });
        // The system picks a free port, so tests running side by side do not collide. Binding
        // comes before the thread starts because the port is needed for the host address below.
        Port = Server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(Port, 0);
        Thread = std::thread([this] { Server.listen_after_bind(); });
        while (!Server.is_running()) std::this_thread::sleep_for(1ms);
        GameHooks::Current().ServerTimeHost = "http://127.0.0.1:" + std::to_string(Port);
    }
    void TearDown() override {
        // Set before stopping, so that a handler still waiting out its delay leaves within about 5
        // ms and does not hold up the join.
        Stopping = true;
        Server.stop();
        Thread.join();
        // Options are global to the process; a short time-out left in place would reach the tests
        // that follow.
        lf::app::SetCurrentOptions(lf::app::Options{});
        GameHooks::Current().ShowRetryPopup = nullptr;
    }
    void Serve(int NewStatus, std::string NewBody) {
        // Status and body change under one lock, so a reply cannot combine the new status with the
        // old body.
        std::lock_guard Lock(M);
        Status = NewStatus;
        Body = std::move(NewBody);
    }
    // Runs main-loop routine passes until Done() or five seconds.
    template <class Pred>
    bool PumpUntil(Pred Done) {
        const auto Deadline = std::chrono::steady_clock::now() + 5s;
        while (!Done() && std::chrono::steady_clock::now() < Deadline) {
            lf::Runtime::Get().BeginFrame();
            lf::Runtime::Get().RunRoutinePass();
            std::this_thread::sleep_for(1ms);
        }
        return Done();
    }

    KeyStoreScope Scope;
    httplib::Server Server;
    std::thread Thread;
    int Port = 0;
    std::mutex M;
    int Status = 200;
    std::string Body;
    std::atomic<int> Requests{0};
    std::atomic<std::chrono::milliseconds> Delay{0ms};
    std::atomic<bool> Stopping{false};
};

TEST_F(MasterServerTimeRequest, ASuccessfulReplyIsAppliedOnTheMainThread) {
    Serve(200, ReplyFor(Scope, "1500000000.7", "false"));
    std::optional<bool> Reported;
    TQTimeUtil::GetServerTimeAsync([&](bool Maintenance) {
        EXPECT_TRUE(lf::MainThread::IsMainThread());
        Reported = Maintenance;
    });
    ASSERT_TRUE(PumpUntil([&] { return Reported.has_value(); }));
    EXPECT_FALSE(*Reported);
    EXPECT_LE(std::llabs(TQTimeUtil::GetNow() - 1500032400), 1);
}

TEST_F(MasterServerTimeRequest, UndecodableRepliesAndErrorsGoToTheRetryPopup) {
    std::function<void()> Retry;
    int Popups = 0;
    GameHooks::Current().ShowRetryPopup = [&](std::function<void()> R) {
        ++Popups;
        // Keeps the popup's retry action so that the test can trigger it later, in place of the
        // player.
        Retry = std::move(R);
    };
    std::optional<bool> Reported;
    auto After = [&](bool Maintenance) { Reported = Maintenance; };

    Serve(200, "{\"st\":\"QUJD\",\"mn\":false}");  // answers, but does not decode
    TQTimeUtil::GetServerTimeAsync(After);
    ASSERT_TRUE(PumpUntil([&] { return Popups == 1; }));
    EXPECT_FALSE(Reported);
    EXPECT_EQ(TQTimeUtil::DiffTimeFromServer, 0);

    // The new answer is set before Retry, because the request may reach the server at once.
    Serve(500, "");  // the retry meets a server error
    Retry();
    ASSERT_TRUE(PumpUntil([&] { return Popups == 2; }));
    EXPECT_FALSE(Reported);

    Serve(200, ReplyFor(Scope, "1500000000", "true"));  // the next retry succeeds, same callback
    // The second popup has replaced the stored action, so this call uses the one handed over after
    // the server error.
    Retry();
    ASSERT_TRUE(PumpUntil([&] { return Reported.has_value(); }));
    EXPECT_TRUE(*Reported);
    EXPECT_EQ(Popups, 2);
    // One initial request and two retries: nothing is sent again until the retry action is called.
    EXPECT_EQ(Requests.load(), 3);
    EXPECT_LE(std::llabs(TQTimeUtil::GetNow() - 1500032400), 1);
}

TEST_F(MasterServerTimeRequest, TheTimeOutFollowsTheRunsRequestTimeOut) {
    // Checked before any option is set, so this is the default.
    EXPECT_DOUBLE_EQ(TQTimeUtil::TimeOutSeconds(), TQTimeUtil::TIME_OUT_SECONDS);
    lf::app::Options Opt;
    Opt.RequestTimeOut = 0.3;
    lf::app::SetCurrentOptions(Opt);
    EXPECT_DOUBLE_EQ(TQTimeUtil::TimeOutSeconds(), 0.3);

    // A server that answers after 3 s: with a 0.3 s bound the request gives up and the retry popup
    // comes long before the reply (and long before the default 10 s).
    Serve(200, ReplyFor(Scope, "1500000000", "false"));
    Delay = 3000ms;
    int Popups = 0;
    GameHooks::Current().ShowRetryPopup = [&](std::function<void()>) { ++Popups; };
    std::optional<bool> Reported;
    const std::int64_t OffsetBefore = TQTimeUtil::DiffTimeFromServer;
    const auto Start = std::chrono::steady_clock::now();
    TQTimeUtil::GetServerTimeAsync([&](bool Maintenance) { Reported = Maintenance; });
    ASSERT_TRUE(PumpUntil([&] { return Popups == 1; }));
    const double Took = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    // The limit lies below the server's 3 s delay, so staying under it proves the request did not
    // wait for the reply.
    EXPECT_LT(Took, 2.5) << "the request waited for the slow reply";
    // Slightly under 0.3 s to leave room for timer precision, but enough to show that the request
    // waited and did not fail at once.
    EXPECT_GE(Took, 0.25);
    EXPECT_FALSE(Reported);
    EXPECT_EQ(TQTimeUtil::DiffTimeFromServer, OffsetBefore);
}

TEST_F(MasterServerTimeRequest, AReplyWithinTheRequestTimeOutIsApplied) {
    lf::app::Options Opt;
    Opt.RequestTimeOut = 5;
    lf::app::SetCurrentOptions(Opt);
    Serve(200, ReplyFor(Scope, "1500000000", "false"));
    // Longer than the 0.3 s bound of the test above but well inside the 5 s set here, so a slow
    // reply within the bound must go through without a popup.
    Delay = 400ms;
    int Popups = 0;
    GameHooks::Current().ShowRetryPopup = [&](std::function<void()>) { ++Popups; };
    std::optional<bool> Reported;
    TQTimeUtil::GetServerTimeAsync([&](bool Maintenance) { Reported = Maintenance; });
    ASSERT_TRUE(PumpUntil([&] { return Reported.has_value(); }));
    EXPECT_EQ(Popups, 0);
    EXPECT_LE(std::llabs(TQTimeUtil::GetNow() - 1500032400), 1);
}

}  // namespace
