/*
 * Performs an HTTP GET with httplib and sorts the outcome into a WebResult. The calling thread
 * transfers while a watchdog thread waits on the CancelToken, and it stops the client at the
 * deadline or on cancellation. WebRequest runs this blocking call on a thread of its own and keeps
 * the token, so that Cancel can reach the transfer from outside. Its result_ is written before
 * done_ is set and may be read only after that.
 */
#include "platform/net/WebGet.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

namespace lf::net {

// M guards Cancelled and also the Finished flag inside WebGet. Both are set under M and followed
// by a notify on Cv. Without the lock, the watchdog could test the flags just before a change,
// miss the notify and sleep until the deadline.
class CancelToken {
  public:
    std::mutex M;
    std::condition_variable Cv;
    bool Cancelled = false;
};

namespace {

struct SplitUrl {
    std::string SchemeHostPort;
    std::string PathAndQuery;
};

// Out is filled in only on success. The scheme is compared and returned in lower case, while the
// host and path keep their spelling.
bool SplitHttpUrl(const std::string& Url, SplitUrl& Out) {
    std::size_t SchemeEnd = Url.find("://");
    if (SchemeEnd == std::string::npos) return false;
    std::string Scheme = Url.substr(0, SchemeEnd);
    std::transform(Scheme.begin(), Scheme.end(), Scheme.begin(),
                   [](unsigned char C) { return std::tolower(C); });
    if (Scheme != "http" && Scheme != "https") return false;
    for (unsigned char C : Url)
        if (C <= 0x20 || C == 0x7f) return false;  // no spaces or control characters in a request line
    std::size_t HostStart = SchemeEnd + 3;
    std::size_t PathStart = Url.find_first_of("/?#", HostStart);
    std::string HostPort =
        Url.substr(HostStart, PathStart == std::string::npos ? std::string::npos : PathStart - HostStart);
    // An "@" would mean a user name in front of the host, and such addresses are refused.
    if (HostPort.empty() || HostPort.find('@') != std::string::npos) return false;
    std::string Path = PathStart == std::string::npos ? "/" : Url.substr(PathStart);
    // The fragment is not sent to a server. After the host, "?q=1#top" is cut to "?q=1" and then
    // becomes "/?q=1", and "#top" alone becomes "/".
    if (std::size_t Hash = Path.find('#'); Hash != std::string::npos) Path.erase(Hash);
    if (Path.empty() || Path[0] == '?') Path.insert(0, "/");
    Out.SchemeHostPort = Scheme + "://" + HostPort;
    Out.PathAndQuery = Path;
    return true;
}

WebResult Failure(WebError Error, std::string Message, int Status = 0) {
    WebResult R;
    R.Error = Error;
    R.Status = Status;
    R.Message = std::move(Message);
    return R;
}

}  // namespace

const char* ToString(WebError Error) {
    switch (Error) {
        case WebError::None:
            return "none";
        case WebError::BadUrl:
            return "bad address";
        case WebError::TimeOut:
            return "time-out";
        case WebError::Transfer:
            return "transfer error";
        case WebError::HttpStatus:
            return "error status";
        case WebError::TooLarge:
            return "body too large";
        case WebError::Cancelled:
            return "cancelled";
    }
    return "unknown";
}

WebResult WebGet(const std::string& Url, const WebOptions& Options) {
    // Nobody else holds this new token, so only the deadline can cut the request short.
    return WebGet(Url, Options, std::make_shared<CancelToken>());
}

WebResult WebGet(const std::string& Url, const WebOptions& Options,
                 const std::shared_ptr<CancelToken>& Cancel) {
    SplitUrl Parts;
    if (!SplitHttpUrl(Url, Parts)) return Failure(WebError::BadUrl, "not an http(s) address: " + Url);

    httplib::Client Cli(Parts.SchemeHostPort);
    if (!Cli.is_valid()) return Failure(WebError::BadUrl, "not an http(s) address: " + Url);

    // NaN has to go before the clamp, which would pass it through because comparisons with it are
    // false. Infinity also becomes 10 seconds, while zero or a negative number is raised to 0.001.
    double Seconds = std::isfinite(Options.TimeOutSeconds) ? Options.TimeOutSeconds : 10.0;
    Seconds = std::clamp(Seconds, 0.001, 3600.0);
    // The library's own per-operation time-outs are set a little past the deadline, so that the
    // watchdog below, which bounds the whole request, is what ends a slow transfer.
    const double Slack = Seconds + 0.5;
    // The time is split into whole seconds and microseconds: 10 s gives a Slack of 10.5, so Whole
    // is 10 and Micro is 500000.
    const auto Whole = static_cast<time_t>(Slack);
    const auto Micro = static_cast<time_t>((Slack - static_cast<double>(Whole)) * 1e6);
    Cli.set_connection_timeout(Whole, Micro);
    Cli.set_read_timeout(Whole, Micro);
    Cli.set_write_timeout(Whole, Micro);
    // Redirects are followed within the one Get below, so they share its deadline.
    Cli.set_follow_location(true);
    Cli.set_keep_alive(false);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    Cli.enable_server_certificate_verification(true);
#endif

    // Per-operation time-outs do not bound the whole request (a server could trickle bytes), so a
    // watchdog stops the transfer at the deadline, or as soon as the request is cancelled.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
    // The watchdog writes these two while the transfer reads them without a lock, so they are
    // atomic. Finished is a plain bool because it is used only under M.
    std::atomic<bool> TimedOut{false};
    std::atomic<bool> Stopped{false};
    bool Finished = false;
    std::thread Watchdog([&] {
        std::unique_lock Lock(Cancel->M);
        // wait_until returns the predicate's value, so false means the deadline passed with
        // neither flag set. The predicate is tested before sleeping, so a token that is already
        // cancelled is noticed at once.
        bool Woken = Cancel->Cv.wait_until(Lock, Deadline, [&] { return Finished || Cancel->Cancelled; });
        if (Finished) return;
        if (!Woken) TimedOut = true;
        Stopped = true;
        // Unlocked first, so that neither Cancel nor the end of WebGet has to wait for M while the
        // client is being stopped.
        Lock.unlock();
        Cli.stop();
    });

    std::vector<std::uint8_t> Body;
    bool TooLarge = false;
    auto Receive = [&](const char* Data, std::size_t Length) {
        // Returning false makes httplib abandon the transfer and report an error. The flags record
        // the reason, which the library's error code does not tell.
        if (Stopped) return false;
        if (Body.size() + Length > Options.MaxBodyBytes) {
            TooLarge = true;
            return false;
        }
        Body.insert(Body.end(), reinterpret_cast<const std::uint8_t*>(Data),
                    reinterpret_cast<const std::uint8_t*>(Data) + Length);
        return true;
    };
    auto Progress = [&](std::uint64_t Current, std::uint64_t Total) {
        if (Options.OnProgress) Options.OnProgress(Current, Total);
        return !Stopped.load();
    };

    httplib::Result Res = Cli.Get(Parts.PathAndQuery, httplib::Headers{}, Receive, Progress);

    {
        std::lock_guard Lock(Cancel->M);
        Finished = true;
    }
    Cancel->Cv.notify_all();
    // The watchdog uses Cli and other locals by reference, so it must end before they go. After
    // the join its flags no longer change and can be read in any order.
    Watchdog.join();

    if (!Res) {
        // The order of these tests matters. A time-out sets Stopped as well as TimedOut, so
        // testing Stopped first would report it as a cancellation. The library's own error is used
        // only when none of our reasons applies.
        if (TooLarge)
            return Failure(WebError::TooLarge,
                           "the answer is larger than " + std::to_string(Options.MaxBodyBytes) + " bytes");
        if (TimedOut || Res.error() == httplib::Error::ConnectionTimeout ||
            std::chrono::steady_clock::now() >= Deadline)
            return Failure(WebError::TimeOut, "no answer within " + std::to_string(Seconds) + " s");
        if (Stopped) return Failure(WebError::Cancelled, "request cancelled");
        return Failure(WebError::Transfer, httplib::to_string(Res.error()));
    }
    const int Status = Res->status;
    if (Status < 200 || Status > 299)
        return Failure(WebError::HttpStatus, "the server answered " + std::to_string(Status), Status);
    WebResult Ok;
    Ok.Status = Status;
    Ok.Body = std::move(Body);
    return Ok;
}

WebRequest::WebRequest(std::string Url, WebOptions Options, std::function<void(const WebResult&)> OnDone)
    : url_(std::move(Url)), cancel_(std::make_shared<CancelToken>()) {
    // Started in the constructor body, when all members already exist, because the thread uses
    // them through this. That pointer is also why the object must stay where it is.
    thread_ = std::thread([this, Options, OnDone = std::move(OnDone)]() mutable {
        // The caller's function is moved out before the slot is overwritten. The wrapper stores
        // the counters first, so a callback that reads them sees the current numbers.
        auto Caller = std::move(Options.OnProgress);
        Options.OnProgress = [this, Caller](std::uint64_t Received, std::uint64_t Expected) {
            received_.store(Received, std::memory_order_relaxed);
            expected_.store(Expected, std::memory_order_relaxed);
            if (Caller) Caller(Received, Expected);
        };
        result_ = WebGet(url_, Options, cancel_);
        // This release store pairs with the acquire load in IsDone: a thread that sees true also
        // sees the finished result_. OnDone runs afterwards, so IsDone can be true while OnDone is
        // still running.
        done_.store(true, std::memory_order_release);
        if (OnDone) OnDone(result_);
    });
}

WebRequest::~WebRequest() {
    Cancel();
    // The thread uses the members, so it must end before they are destroyed, and this wait
    // includes OnDone. A WebRequest must not be destroyed from inside OnDone, since a thread
    // cannot join itself.
    if (thread_.joinable()) thread_.join();
}

void WebRequest::Cancel() {
    {
        std::lock_guard Lock(cancel_->M);
        // Once the request has finished, no watchdog is waiting, so a late or repeated call
        // changes nothing in the result.
        cancel_->Cancelled = true;
    }
    cancel_->Cv.notify_all();
}

}  // namespace lf::net
