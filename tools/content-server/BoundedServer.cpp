#include "content-server/BoundedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace content_server {
namespace {

using Clock = std::chrono::steady_clock;

int MillisecondsUntil(Clock::time_point Deadline) {
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Clock::now()).count();
    return Left <= 0 ? 0 : static_cast<int>(std::min<long long>(Left, 60000));
}

const char* Reason(int Status) {
    switch (Status) {
        case 400:
            return "Bad Request";
        case 411:
            return "Length Required: a request body must say its length";
        case 413:
            return "Payload Too Large";
        case 414:
            return "URI Too Long";
        case 415:
            return "Unsupported Media Type: request bodies are not taken compressed";
        default:
            return "Refused";
    }
}

// Waits until Sock is ready for Events or the deadline passes (true: ready, or an error to be found by
// the next call).
bool WaitFor(int Sock, short Events, Clock::time_point Deadline) {
    for (;;) {
        pollfd P{Sock, Events, 0};
        const int Rc = ::poll(&P, 1, MillisecondsUntil(Deadline));
        if (Rc > 0) return true;
        if (Rc == 0) return false;
        if (errno != EINTR) return true;
    }
}

void Address(const sockaddr_storage& A, std::string& Ip, int& Port) {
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

// One connection as httplib sees it: reads through a small buffer, bounded by the request's deadline and
// by the head and body limits; writes bounded by the answer's deadline. When a limit is passed the stream
// answers by itself (408, 413, 431 with "Connection: close") and fails every further call, so httplib
// abandons the request and the connection is closed.
class ConnectionStream : public httplib::Stream {
  public:
    ConnectionStream(int Sock, const Limits& L) : sock_(Sock), limits_(L) {}

    // A new request is awaited from now on.
    void BeginRequest() {
        deadline_ = Clock::now() + std::chrono::milliseconds(limits_.RequestTimeoutMs);
        inHead_ = true;
        headBytes_ = 0;
        bodyBytes_ = 0;
        tail_ = 0;
        writing_ = false;
    }

    // Whether a byte of the next request is there (or comes before the request deadline).
    bool WaitForRequest() {
        if (off_ < size_) return true;
        if (!WaitFor(sock_, POLLIN, deadline_)) return false;
        return Fill() > 0;
    }

    // The status this stream answered by itself (0: none).
    int Refused() const { return refused_; }
    bool Failed() const { return failed_; }

    bool is_readable() const override { return off_ < size_ || WaitFor(sock_, POLLIN, deadline_); }
    bool is_writable() const override { return !failed_ && WaitFor(sock_, POLLOUT, WriteDeadline()); }

    ssize_t read(char* Ptr, std::size_t Size) override {
        if (failed_) return -1;
        if (off_ >= size_) {
            if (!WaitFor(sock_, POLLIN, deadline_)) return Refuse(408, "Request Timeout");
            const ssize_t N = Fill();
            if (N <= 0) return N;
        }
        std::size_t N = std::min(Size, size_ - off_);
        if (inHead_) {
            // The head ends at the first empty line; what follows is the body.
            std::size_t Taken = 0;
            while (Taken < N && inHead_) {
                const char C = buffer_[off_ + Taken++];
                tail_ = (tail_ << 8) | static_cast<unsigned char>(C);
                if ((tail_ & 0xFFFFFFFF) == 0x0D0A0D0A || (tail_ & 0xFFFF) == 0x0A0A) inHead_ = false;
            }
            N = Taken;
            headBytes_ += N;
            if (headBytes_ > limits_.MaxHeadBytes) return Refuse(431, "Request Header Fields Too Large");
        } else {
            bodyBytes_ += N;
            // Chunk-size lines and the like may add a little to the limit on the body itself.
            if (bodyBytes_ > limits_.MaxBodyBytes + 4096) return Refuse(413, "Payload Too Large");
        }
        std::memcpy(Ptr, buffer_.data() + off_, N);
        off_ += N;
        return static_cast<ssize_t>(N);
    }

    ssize_t write(const char* Ptr, std::size_t Size) override {
        if (failed_) return -1;
        if (!writing_) {
            writing_ = true;
            writeDeadline_ = Clock::now() + std::chrono::milliseconds(limits_.ResponseTimeoutMs);
        }
        for (;;) {
            const ssize_t N = ::send(sock_, Ptr, Size, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (N >= 0) return N;
            if (errno == EINTR) continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(sock_, POLLOUT, writeDeadline_) &&
                Clock::now() < writeDeadline_)
                continue;
            failed_ = true;
            return -1;
        }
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
    Clock::time_point WriteDeadline() const {
        return writing_ ? writeDeadline_ : Clock::now() + std::chrono::milliseconds(limits_.ResponseTimeoutMs);
    }

    ssize_t Fill() {
        for (;;) {
            const ssize_t N = ::recv(sock_, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
            if (N >= 0) {
                off_ = 0;
                size_ = static_cast<std::size_t>(N);
                return N;
            }
            if (errno == EINTR) continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(sock_, POLLIN, deadline_) &&
                Clock::now() < deadline_)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return Refuse(408, "Request Timeout");
            failed_ = true;
            return -1;
        }
    }

    ssize_t Refuse(int Status, const char* Reason) {
        if (failed_) return -1;
        const std::string Answer = "HTTP/1.1 " + std::to_string(Status) + " " + Reason +
                                   "\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
        (void)::send(sock_, Answer.data(), Answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        refused_ = Status;
        failed_ = true;
        return -1;
    }

    int sock_;
    const Limits& limits_;
    std::vector<char> buffer_ = std::vector<char>(16 * 1024);
    std::size_t off_ = 0, size_ = 0;
    Clock::time_point deadline_ = Clock::now();
    Clock::time_point writeDeadline_ = Clock::now();
    bool inHead_ = true;
    bool writing_ = false;
    bool failed_ = false;
    int refused_ = 0;
    std::uint32_t tail_ = 0;
    std::size_t headBytes_ = 0, bodyBytes_ = 0;
};

// The connection this thread serves, while it does: httplib's logger skips a request the stream refused
// by itself (the refusal is logged with its own status).
thread_local const ConnectionStream* tServing = nullptr;
// What the checks of the request being served decided: 0 to go on, else the status to answer.
thread_local int tRefusal = 0;

// Threads as connections need them: a job starts at once on an idle thread or on a new one (up to
// MaxThreads; further jobs wait their turn). Threads idle for a while beyond the few kept end.
class GrowingPool : public httplib::TaskQueue {
  public:
    explicit GrowingPool(std::size_t MaxThreads) : max_(std::max<std::size_t>(MaxThreads, kKept)) {}
    ~GrowingPool() override = default;

    void enqueue(std::function<void()> Fn) override {
        std::unique_lock Lock(mutex_);
        jobs_.push_back(std::move(Fn));
        // An idle thread takes a queued job only once it has woken: while more jobs wait than threads are
        // idle, a job would wait for a busy thread (one holding a slow client for seconds) if no thread
        // were started for it.
        if (jobs_.size() > idle_ && running_ < max_) {
            ++running_;
            threads_.emplace_back([this] { Work(); });
        } else {
            cond_.notify_one();
        }
        Reap(Lock);
    }

    void shutdown() override {
        std::vector<std::thread> All;
        {
            std::unique_lock Lock(mutex_);
            stopping_ = true;
            cond_.notify_all();
        }
        for (;;) {
            {
                std::unique_lock Lock(mutex_);
                All.swap(threads_);
                for (auto& T : finished_) All.push_back(std::move(T));
                finished_.clear();
                if (All.empty() && running_ == 0) return;
            }
            for (auto& T : All)
                if (T.joinable()) T.join();
            All.clear();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

  private:
    static constexpr std::size_t kKept = 8;
    static constexpr auto kIdleLife = std::chrono::seconds(30);

    void Work() {
        std::unique_lock Lock(mutex_);
        for (;;) {
            while (jobs_.empty() && !stopping_) {
                ++idle_;
                const bool Woken = cond_.wait_for(Lock, kIdleLife, [this] { return !jobs_.empty() || stopping_; });
                --idle_;
                if (!Woken && running_ > kKept) {
                    Retire();
                    return;
                }
            }
            if (jobs_.empty() && stopping_) {
                Retire();
                return;
            }
            std::function<void()> Fn = std::move(jobs_.front());
            jobs_.pop_front();
            Lock.unlock();
            Fn();
            Lock.lock();
        }
    }

    // Called with the lock held by a thread about to end: its handle moves to the finished list, to be
    // joined by the next enqueue or by shutdown.
    void Retire() {
        --running_;
        const auto Me = std::this_thread::get_id();
        for (auto It = threads_.begin(); It != threads_.end(); ++It)
            if (It->get_id() == Me) {
                finished_.push_back(std::move(*It));
                threads_.erase(It);
                break;
            }
    }

    void Reap(std::unique_lock<std::mutex>& Lock) {
        if (finished_.empty()) return;
        std::vector<std::thread> Done;
        Done.swap(finished_);
        Lock.unlock();
        for (auto& T : Done)
            if (T.joinable()) T.join();
        Lock.lock();
    }

    std::mutex mutex_;
    std::condition_variable cond_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_, finished_;
    std::size_t max_;
    std::size_t running_ = 0;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

// Stops sending, then reads what the client still sends for a moment, so that closing does not reset
// the connection before the client has read the answer (a client still uploading a refused body).
void LingeringClose(int Sock) {
    ::shutdown(Sock, SHUT_WR);
    const auto Until = Clock::now() + std::chrono::milliseconds(1000);
    char Sink[16 * 1024];
    std::size_t Drained = 0;
    while (Drained < (std::size_t{1} << 20) && WaitFor(Sock, POLLIN, Until)) {
        const ssize_t N = ::recv(Sock, Sink, sizeof Sink, MSG_DONTWAIT);
        if (N > 0) {
            Drained += static_cast<std::size_t>(N);
            continue;
        }
        if (N < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        break;
    }
    ::close(Sock);
}

}  // namespace

BoundedServer::BoundedServer(Limits L) : limits_(L) {
    new_task_queue = [this] { return new GrowingPool(limits_.MaxConnections + 64); };
    set_payload_max_length(limits_.MaxBodyBytes);
    set_keep_alive_max_count(limits_.MaxRequestsPerConnection);
    set_keep_alive_timeout(std::max(1, limits_.RequestTimeoutMs / 1000));
    set_pre_routing_handler([](const httplib::Request&, httplib::Response& Res) {
        if (tRefusal == 0) return HandlerResponse::Unhandled;
        Res.status = tRefusal;
        Res.set_content(std::string(Reason(tRefusal)) + "\n", "text/plain");
        return HandlerResponse::Handled;
    });
    // A client that waits for "100 Continue" before sending a body that is refused gets the refusal.
    set_expect_100_continue_handler([](const httplib::Request&, httplib::Response& Res) {
        if (tRefusal == 0) return 100;
        Res.status = tRefusal;
        return tRefusal;
    });
    set_socket_options([this](socket_t Sock) {
        int Yes = 1;
        ::setsockopt(Sock, SOL_SOCKET, SO_REUSEADDR, &Yes, sizeof Yes);
        listener_ = Sock;
    });
}

BoundedServer::~BoundedServer() = default;

int BoundedServer::Check(const httplib::Request& Req) const {
    if (Req.target.size() > limits_.MaxTargetBytes || Req.path.size() > limits_.MaxTargetBytes) return 414;
    const std::string Encoding = Req.get_header_value("Content-Encoding");
    if (!Encoding.empty() && Encoding != "identity") return 415;
    if (Req.has_header("Transfer-Encoding")) return 411;
    std::size_t Limit = limits_.MaxBodyBytes;
    if (limits_.BodyLimitFor) Limit = std::min(Limit, limits_.BodyLimitFor(Req.path));
    if (Req.has_header("Content-Length")) {
        const std::string Text = Req.get_header_value("Content-Length");
        if (Text.empty() || Text.size() > 18 || !std::all_of(Text.begin(), Text.end(), [](char C) {
                return C >= '0' && C <= '9';
            }))
            return 400;
        if (std::stoull(Text) > Limit) return 413;
    }
    return 0;
}

void BoundedServer::SetAccessLog(std::function<void(const httplib::Request&, const httplib::Response&)> Log) {
    log_ = std::move(Log);
    set_logger([this](const httplib::Request& Req, const httplib::Response& Res) {
        if (tServing && tServing->Refused() != 0) return;
        if (log_) log_(Req, Res);
    });
}

void BoundedServer::LogRefusal(socket_t Sock, int Status) {
    if (!log_) return;
    httplib::Request Req;
    Req.method = "-";
    Req.path = "-";
    sockaddr_storage A{};
    socklen_t Len = sizeof A;
    if (::getpeername(Sock, reinterpret_cast<sockaddr*>(&A), &Len) == 0) Address(A, Req.remote_addr, Req.remote_port);
    httplib::Response Res;
    Res.status = Status;
    log_(Req, Res);
}

int BoundedServer::Bind(const std::string& Host, int Port) {
    int Bound = -1;
    if (Port == 0) {
        Bound = bind_to_any_port(Host);
        if (Bound <= 0) return -1;
    } else {
        if (!bind_to_port(Host, Port)) return -1;
        Bound = Port;
    }
    // httplib listens with a backlog of 5; listening again on the same socket widens it.
    if (const int Sock = listener_.load(); Sock >= 0) ::listen(Sock, limits_.Backlog);
    return Bound;
}

bool BoundedServer::process_and_close_socket(socket_t Sock) {
    struct Count {
        std::atomic<std::size_t>& N;
        explicit Count(std::atomic<std::size_t>& C) : N(C) { ++N; }
        ~Count() { --N; }
    } Counted(active_);
    if (active_.load() > limits_.MaxConnections) {
        static const char kBusy[] =
            "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nRetry-After: 1\r\nContent-Length: 0\r\n\r\n";
        (void)::send(Sock, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        LogRefusal(Sock, 503);
        LingeringClose(Sock);
        return false;
    }
    // An answer goes out as its head and its body, two writes: without this the body waits for the
    // client's delayed acknowledgement of the head (some 40 ms).
    int One = 1;
    ::setsockopt(Sock, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
    ConnectionStream Stream(Sock, limits_);
    tServing = &Stream;
    tRefusal = 0;
    bool Ok = true;
    const std::function<void(httplib::Request&)> Setup = [this](httplib::Request& Req) {
        // More than one byte range (a multipart answer can be far larger than the file): the whole file.
        if (Req.ranges.size() > 1) Req.ranges.clear();
        tRefusal = Check(Req);
        if (tRefusal != 0) {
            // The body is left unread: the connection cannot carry another request.
            Req.headers.erase("Connection");
            Req.headers.emplace("Connection", "close");
        }
    };
    for (std::size_t Served = 0; Served < limits_.MaxRequestsPerConnection && is_running(); ++Served) {
        Stream.BeginRequest();
        if (!Stream.WaitForRequest()) break;  // closed by the client, or idle for too long
        bool Closed = false;
        tRefusal = 0;
        Ok = process_request(Stream, Served + 1 == limits_.MaxRequestsPerConnection, Closed, Setup);
        if (!Ok || Closed || Stream.Failed() || tRefusal != 0) break;
    }
    if (Stream.Refused() != 0) LogRefusal(Sock, Stream.Refused());
    tServing = nullptr;
    LingeringClose(Sock);
    return Ok;
}

}  // namespace content_server
