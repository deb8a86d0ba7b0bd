#include "platform/net/WebGet.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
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


// The first answer's limits, counted as the bytes arrive (see BoundedClientStream).
struct TransferLimits {
    std::size_t MaxHeadBytes = 0;
    std::size_t MaxBodyBytes = 0;
    bool HeadTooLarge = false;
    bool BodyTooLarge = false;
};

// A connection as httplib's client sees it: reads through a buffer (plain or TLS), counting the answer's
// head up to its empty line and its body after it, and failing the read that would pass a limit. The
// library has no limit on the head (a server may send headers for ever) and reads the body for as long as
// it comes; these limits end both within a few kilobytes of the bound.
class BoundedClientStream : public httplib::Stream {
  public:
    BoundedClientStream(int Sock, SSL* Ssl, int ReadTimeoutMs, int WriteTimeoutMs, TransferLimits& Limits)
        : sock_(Sock), ssl_(Ssl), readMs_(ReadTimeoutMs), writeMs_(WriteTimeoutMs), limits_(Limits) {}

    bool is_readable() const override {
        return off_ < size_ || (ssl_ && SSL_pending(ssl_) > 0) || Wait(POLLIN, readMs_);
    }
    bool is_writable() const override { return Wait(POLLOUT, writeMs_); }

    ssize_t read(char* Ptr, std::size_t Size) override {
        if (off_ >= size_) {
            const ssize_t N = Fill();
            if (N <= 0) return N;
        }
        std::size_t N = std::min(Size, size_ - off_);
        if (inHead_) {
            std::size_t Taken = 0;
            while (Taken < N && inHead_) {
                tail_ = (tail_ << 8) | static_cast<unsigned char>(buffer_[off_ + Taken++]);
                if ((tail_ & 0xFFFFFFFF) == 0x0D0A0D0A || (tail_ & 0xFFFF) == 0x0A0A) inHead_ = false;
            }
            N = Taken;
            head_ += N;
            if (head_ > limits_.MaxHeadBytes) {
                limits_.HeadTooLarge = true;
                return -1;
            }
        } else {
            body_ += N;
            // Chunk-size lines may add a little to the body itself.
            if (body_ > limits_.MaxBodyBytes + 64 * 1024) {
                limits_.BodyTooLarge = true;
                return -1;
            }
        }
        std::memcpy(Ptr, buffer_.data() + off_, N);
        off_ += N;
        return static_cast<ssize_t>(N);
    }

    ssize_t write(const char* Ptr, std::size_t Size) override {
        if (!Wait(POLLOUT, writeMs_)) return -1;
        if (!ssl_) {
            for (;;) {
                const ssize_t N = ::send(sock_, Ptr, Size, MSG_NOSIGNAL);
                if (N < 0 && errno == EINTR) continue;
                return N;
            }
        }
        const int Length = static_cast<int>(std::min<std::size_t>(Size, 1 << 30));
        for (int Tries = 0; Tries < 1000; ++Tries) {
            const int N = SSL_write(ssl_, Ptr, Length);
            if (N > 0) return N;
            if (SSL_get_error(ssl_, N) != SSL_ERROR_WANT_WRITE || !Wait(POLLOUT, writeMs_)) return -1;
        }
        return -1;
    }

    void get_remote_ip_and_port(std::string& Ip, int& Port) const override {
        sockaddr_storage A{};
        socklen_t Len = sizeof A;
        if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&A), &Len) == 0) Address(A, Ip, Port);
    }
    void get_local_ip_and_port(std::string& Ip, int& Port) const override {
        sockaddr_storage A{};
        socklen_t Len = sizeof A;
        if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&A), &Len) == 0) Address(A, Ip, Port);
    }
    socket_t socket() const override { return sock_; }

  private:
    static void Address(const sockaddr_storage& A, std::string& Ip, int& Port) {
        char Text[INET6_ADDRSTRLEN] = {};
        if (A.ss_family == AF_INET) {
            const auto* V4 = reinterpret_cast<const sockaddr_in*>(&A);
            ::inet_ntop(AF_INET, &V4->sin_addr, Text, sizeof Text);
            Port = ntohs(V4->sin_port);
        } else if (A.ss_family == AF_INET6) {
            const auto* V6 = reinterpret_cast<const sockaddr_in6*>(&A);
            ::inet_ntop(AF_INET6, &V6->sin6_addr, Text, sizeof Text);
            Port = ntohs(V6->sin6_port);
        }
        Ip = Text;
    }

    bool Wait(short Events, int Ms) const {
        for (;;) {
            pollfd P{sock_, Events, 0};
            const int Rc = ::poll(&P, 1, Ms);
            if (Rc >= 0) return Rc > 0;
            if (errno != EINTR) return false;
        }
    }

    ssize_t Fill() {
        off_ = 0;
        size_ = 0;
        if (!ssl_) {
            if (!Wait(POLLIN, readMs_)) return -1;
            for (;;) {
                const ssize_t N = ::recv(sock_, buffer_.data(), buffer_.size(), 0);
                if (N < 0 && errno == EINTR) continue;
                if (N > 0) size_ = static_cast<std::size_t>(N);
                return N;
            }
        }
        for (int Tries = 0; Tries < 1000; ++Tries) {
            if (SSL_pending(ssl_) <= 0 && !Wait(POLLIN, readMs_)) return -1;
            const int N = SSL_read(ssl_, buffer_.data(), static_cast<int>(buffer_.size()));
            if (N > 0) {
                size_ = static_cast<std::size_t>(N);
                return N;
            }
            const int Error = SSL_get_error(ssl_, N);
            if (Error == SSL_ERROR_ZERO_RETURN) return 0;
            if (Error != SSL_ERROR_WANT_READ) return -1;
        }
        return -1;
    }

    int sock_;
    SSL* ssl_;
    int readMs_, writeMs_;
    TransferLimits& limits_;
    std::vector<char> buffer_ = std::vector<char>(16 * 1024);
    std::size_t off_ = 0, size_ = 0;
    bool inHead_ = true;
    std::uint32_t tail_ = 0;
    std::size_t head_ = 0, body_ = 0;
};

int Milliseconds(time_t Sec, time_t Usec) {
    return static_cast<int>(std::min<long long>(static_cast<long long>(Sec) * 1000 + Usec / 1000, 3'600'000));
}

// httplib's clients with the connection read through BoundedClientStream.
class BoundedPlainClient : public httplib::ClientImpl {
  public:
    BoundedPlainClient(const std::string& Host, int Port, TransferLimits& Limits)
        : httplib::ClientImpl(Host, Port), limits_(Limits) {}

  private:
    bool process_socket(const Socket& S, std::function<bool(httplib::Stream&)> Callback) override {
        BoundedClientStream Stream(S.sock, nullptr, Milliseconds(read_timeout_sec_, read_timeout_usec_),
                                   Milliseconds(write_timeout_sec_, write_timeout_usec_), limits_);
        return Callback(Stream);
    }
    TransferLimits& limits_;
};

class BoundedSslClient : public httplib::SSLClient {
  public:
    BoundedSslClient(const std::string& Host, int Port, TransferLimits& Limits)
        : httplib::SSLClient(Host, Port), limits_(Limits) {}

  private:
    bool process_socket(const Socket& S, std::function<bool(httplib::Stream&)> Callback) override {
        BoundedClientStream Stream(S.sock, S.ssl, Milliseconds(read_timeout_sec_, read_timeout_usec_),
                                   Milliseconds(write_timeout_sec_, write_timeout_usec_), limits_);
        return Callback(Stream);
    }
    TransferLimits& limits_;
};

constexpr int kMaxRedirects = 5;

// "host", "host:port", "[v6]" or "[v6]:port" into the host (no brackets) and the port (Default when none).
bool SplitHostPort(const std::string& HostPort, int Default, std::string& Host, int& Port) {
    std::string Rest;
    if (!HostPort.empty() && HostPort[0] == '[') {
        const std::size_t Close = HostPort.find(']');
        if (Close == std::string::npos) return false;
        Host = HostPort.substr(1, Close - 1);
        Rest = HostPort.substr(Close + 1);
    } else {
        const std::size_t Colon = HostPort.rfind(':');
        Host = HostPort.substr(0, Colon);
        Rest = Colon == std::string::npos ? std::string() : HostPort.substr(Colon);
    }
    Port = Default;
    if (!Rest.empty()) {
        if (Rest[0] != ':' || Rest.size() < 2 || Rest.size() > 6) return false;
        for (std::size_t I = 1; I < Rest.size(); ++I)
            if (!std::isdigit(static_cast<unsigned char>(Rest[I]))) return false;
        Port = std::stoi(Rest.substr(1));
        if (Port <= 0 || Port > 65535) return false;
    }
    return !Host.empty();
}

// A redirect's Location against the address it came from.
std::string Resolve(const std::string& From, const std::string& Location) {
    if (Location.find("://") != std::string::npos) return Location;
    SplitUrl Parts;
    if (!SplitHttpUrl(From, Parts)) return Location;
    if (Location.rfind("//", 0) == 0) return From.substr(0, From.find("://") + 1) + Location;
    if (!Location.empty() && Location[0] == '/') return Parts.SchemeHostPort + Location;
    std::string Path = Parts.PathAndQuery.substr(0, Parts.PathAndQuery.find('?'));
    const std::string Joined = Path.substr(0, Path.rfind('/') + 1) + Location;
    // The dot segments go ("a/b/../c" is "a/c"), as for any relative reference.
    const std::size_t QueryAt = Joined.find('?');
    const std::string JoinedPath = Joined.substr(0, QueryAt);
    std::vector<std::string> Segments;
    std::size_t At = 1;
    while (At <= JoinedPath.size()) {
        const std::size_t End = std::min(JoinedPath.find('/', At), JoinedPath.size());
        const std::string Segment = JoinedPath.substr(At, End - At);
        if (Segment == "..") {
            if (!Segments.empty()) Segments.pop_back();
            if (End == JoinedPath.size()) Segments.emplace_back();
        } else if (Segment == ".") {
            if (End == JoinedPath.size()) Segments.emplace_back();
        } else {
            Segments.push_back(Segment);
        }
        At = End + 1;
    }
    std::string Normal;
    for (const std::string& Segment : Segments) Normal += "/" + Segment;
    if (Normal.empty()) Normal = "/";
    return Parts.SchemeHostPort + Normal + (QueryAt == std::string::npos ? std::string() : Joined.substr(QueryAt));
}

// One GET, without following a redirect: a 3xx answer with a Location hands it back in Location.
WebResult GetOnce(const std::string& Url, const WebOptions& Options, const std::shared_ptr<CancelToken>& Cancel,
                  std::chrono::steady_clock::time_point Deadline, double Seconds, std::string& Location) {
    SplitUrl Parts;
    if (!SplitHttpUrl(Url, Parts)) return Failure(WebError::BadUrl, "not an http(s) address: " + Url);
    const bool Secure = Parts.SchemeHostPort.rfind("https://", 0) == 0;
    std::string Host;
    int Port = 0;
    if (!SplitHostPort(Parts.SchemeHostPort.substr(Parts.SchemeHostPort.find("://") + 3), Secure ? 443 : 80, Host,
                       Port))
        return Failure(WebError::BadUrl, "not an http(s) address: " + Url);

    TransferLimits Limits{Options.MaxHeaderBytes, Options.MaxBodyBytes};
    std::unique_ptr<httplib::ClientImpl> Client;
    if (Secure) {
        auto Tls = std::make_unique<BoundedSslClient>(Host, Port, Limits);
        Tls->enable_server_certificate_verification(true);
        Client = std::move(Tls);
    } else {
        Client = std::make_unique<BoundedPlainClient>(Host, Port, Limits);
    }
    if (!Client->is_valid()) return Failure(WebError::BadUrl, "not an http(s) address: " + Url);
    httplib::ClientImpl& Cli = *Client;

    // The library's own per-operation time-outs are set a little past the deadline, so that the
    // watchdog below, which bounds the whole request, is what ends a slow transfer.
    const double Slack = Seconds + 0.5;
    const auto Whole = static_cast<time_t>(Slack);
    const auto Micro = static_cast<time_t>((Slack - static_cast<double>(Whole)) * 1e6);
    Cli.set_connection_timeout(Whole, Micro);
    Cli.set_read_timeout(Whole, Micro);
    Cli.set_write_timeout(Whole, Micro);
    Cli.set_follow_location(false);  // followed here, so that every answer goes through the limits
    Cli.set_keep_alive(false);

    std::atomic<bool> TimedOut{false};
    std::atomic<bool> Stopped{false};
    bool Finished = false;
    std::thread Watchdog([&] {
        std::unique_lock Lock(Cancel->M);
        bool Woken = Cancel->Cv.wait_until(Lock, Deadline, [&] { return Finished || Cancel->Cancelled; });
        if (Finished) return;
        if (!Woken) TimedOut = true;
        Stopped = true;
        Lock.unlock();
        Cli.stop();
    });

    std::vector<std::uint8_t> Body;
    bool TooLarge = false;
    bool Redirect = false;
    auto OnHead = [&](const httplib::Response& Head) {
        Redirect = Head.status >= 300 && Head.status < 400 && Head.has_header("Location");
        if (Redirect) {
            Location = Head.get_header_value("Location");
            return false;  // nothing of a redirect's body is wanted
        }
        // A body announced larger than the limit is not waited for.
        const std::string Length = Head.get_header_value("Content-Length");
        if (!Length.empty() && Length.size() < 20 &&
            std::all_of(Length.begin(), Length.end(), [](unsigned char C) { return std::isdigit(C); }) &&
            std::stoull(Length) > Options.MaxBodyBytes) {
            TooLarge = true;
            return false;
        }
        return true;
    };
    auto Receive = [&](const char* Data, std::size_t Length) {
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

    httplib::Result Res = Cli.Get(Parts.PathAndQuery, httplib::Headers{}, OnHead, Receive, Progress);

    {
        std::lock_guard Lock(Cancel->M);
        Finished = true;
    }
    Cancel->Cv.notify_all();
    Watchdog.join();

    if (Redirect && !Stopped) return WebResult{};
    Location.clear();
    if (!Res) {
        if (Limits.HeadTooLarge)
            return Failure(WebError::TooLarge, "the answer's headers are larger than " +
                                                   std::to_string(Options.MaxHeaderBytes) + " bytes");
        if (TooLarge || Limits.BodyTooLarge)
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
    double Seconds = std::isfinite(Options.TimeOutSeconds) ? Options.TimeOutSeconds : 10.0;
    Seconds = std::clamp(Seconds, 0.001, 3600.0);
    // Per-operation time-outs do not bound the whole request (a server could trickle bytes), so a
    // watchdog stops the transfer at the deadline, or as soon as the request is cancelled. One deadline
    // covers the redirects too.
    const auto Deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(Seconds));
    std::string Current = Url;
    for (int Hop = 0;; ++Hop) {
        std::string Location;
        WebResult R = GetOnce(Current, Options, Cancel, Deadline, Seconds, Location);
        if (Location.empty()) return R;
        if (Hop >= kMaxRedirects)
            return Failure(WebError::Transfer, "more than " + std::to_string(kMaxRedirects) + " redirects");
        Current = Resolve(Current, Location);
    }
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
