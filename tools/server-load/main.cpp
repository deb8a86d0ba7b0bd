// linefuse-server-load: a bounded load test of the content server on loopback. Well-behaved clients ask
// for a published file and the server time as fast as the answers come (some keep their connection,
// some open a new one per request), while slow clients trickle requests that never end and a few clients
// send oversized requests (a body announced at 256 MB, headers of 100 KB). It stops by itself after the
// given time and prints one JSON line: requests per second, latency percentiles, errors of the
// well-behaved requests, what became of the slow and oversized ones, and the server's peak resident
// memory (with --server-pid).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const char* kUsage =
    "usage: linefuse-server-load --port N [options]\n"
    "\n"
    "Loads the content server on 127.0.0.1:N (loopback only) and prints one JSON line.\n"
    "  --clients N      well-behaved clients at once (default 200, at most 1000)\n"
    "  --slow N         slow clients trickling requests (default 20, at most 200)\n"
    "  --oversized N    clients sending oversized requests (default 2, at most 20)\n"
    "  --seconds S      how long (default 30, at most 300)\n"
    "  --path P         a path the well-behaved clients ask for (repeatable; default\n"
    "                   /prd/version.json.encrypted.zip and /api/fst)\n"
    "  --server-pid P   the server's process, for its peak resident memory\n";

struct Options {
    int Port = 0;
    int Clients = 200;
    int Slow = 20;
    int Oversized = 2;
    double Seconds = 30;
    std::vector<std::string> Paths;
    int ServerPid = 0;
};

int Connect(int Port) {
    const int Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Fd < 0) return -1;
    timeval Tv{5, 0};
    ::setsockopt(Fd, SOL_SOCKET, SO_RCVTIMEO, &Tv, sizeof Tv);
    ::setsockopt(Fd, SOL_SOCKET, SO_SNDTIMEO, &Tv, sizeof Tv);
    int One = 1;
    ::setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_port = htons(static_cast<uint16_t>(Port));
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(Fd, reinterpret_cast<sockaddr*>(&A), sizeof A) != 0) {
        ::close(Fd);
        return -1;
    }
    return Fd;
}

bool SendAll(int Fd, const std::string& Data) {
    std::size_t Sent = 0;
    while (Sent < Data.size()) {
        const ssize_t N = ::send(Fd, Data.data() + Sent, Data.size() - Sent, MSG_NOSIGNAL);
        if (N <= 0) return false;
        Sent += static_cast<std::size_t>(N);
    }
    return true;
}

// One answer from a connection: its status, and whether the server will close the connection. Status 0:
// no complete answer (closed, reset or timed out). Pending keeps what was read past the answer.
int ReadAnswer(int Fd, std::string& Pending, bool& Closing) {
    std::string Got = std::move(Pending);
    Pending.clear();
    char Buffer[16384];
    std::size_t HeadEnd = std::string::npos;
    std::size_t Length = 0;
    int Status = 0;
    for (;;) {
        if (HeadEnd == std::string::npos) {
            HeadEnd = Got.find("\r\n\r\n");
            if (HeadEnd != std::string::npos) {
                if (Got.rfind("HTTP/1.1 ", 0) == 0) Status = std::atoi(Got.c_str() + 9);
                std::string Head = Got.substr(0, HeadEnd);
                std::transform(Head.begin(), Head.end(), Head.begin(),
                               [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
                const std::size_t L = Head.find("content-length:");
                Length = L == std::string::npos ? 0 : std::strtoull(Head.c_str() + L + 15, nullptr, 10);
                Closing = Head.find("connection: close") != std::string::npos;
            }
        }
        if (HeadEnd != std::string::npos && Got.size() >= HeadEnd + 4 + Length) {
            Pending = Got.substr(HeadEnd + 4 + Length);
            return Status;
        }
        const ssize_t N = ::recv(Fd, Buffer, sizeof Buffer, 0);
        if (N <= 0) return 0;
        Got.append(Buffer, static_cast<std::size_t>(N));
    }
}

long long StatusField(int Pid, const char* Field) {
    std::ifstream In("/proc/" + std::to_string(Pid) + "/status");
    std::string Line;
    while (std::getline(In, Line))
        if (Line.rfind(Field, 0) == 0) return std::stoll(Line.substr(std::string(Field).size())) * 1024;
    return -1;
}

struct Totals {
    std::mutex M;
    std::vector<double> LatenciesMs;
    long long Requests = 0;
    std::map<std::string, long long> Errors;
    long long SlowDropped = 0;
    double SlowHeldMaxMs = 0;
    std::map<int, long long> OversizedStatuses;
};

void WellBehaved(const Options& O, int Index, Clock::time_point Until, Totals& T) {
    // One client in four opens a new connection for every request, as the game does; the others keep
    // theirs alive.
    const bool NewEachTime = Index % 4 == 0;
    std::vector<double> Latencies;
    std::map<std::string, long long> Errors;
    long long Done = 0;
    int Fd = -1;
    std::string Pending;
    std::size_t Next = static_cast<std::size_t>(Index);
    while (Clock::now() < Until) {
        if (Fd < 0) {
            Fd = Connect(O.Port);
            Pending.clear();
            if (Fd < 0) {
                ++Errors["connect"];
                std::this_thread::sleep_for(10ms);
                continue;
            }
        }
        const std::string& Path = O.Paths[Next++ % O.Paths.size()];
        const std::string Request = "GET " + Path + "?t=" + std::to_string(Done) +
                                    " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                    (NewEachTime ? "Connection: close\r\n" : "") + "\r\n";
        const auto Start = Clock::now();
        bool Closing = NewEachTime;
        int Status = 0;
        if (SendAll(Fd, Request)) Status = ReadAnswer(Fd, Pending, Closing);
        const double Ms = std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
        if (Status == 200) {
            Latencies.push_back(Ms);
            ++Done;
        } else if (Status == 0 && Clock::now() >= Until) {
            // cut by the end of the run
        } else if (Status == 0 && !Pending.empty()) {
            ++Errors["truncated"];
        } else {
            ++Errors[Status == 0 ? "no answer" : "status " + std::to_string(Status)];
        }
        if (Closing || Status != 200) {
            ::close(Fd);
            Fd = -1;
        }
    }
    if (Fd >= 0) ::close(Fd);
    std::lock_guard Lock(T.M);
    T.LatenciesMs.insert(T.LatenciesMs.end(), Latencies.begin(), Latencies.end());
    T.Requests += Done;
    for (const auto& [Kind, N] : Errors) T.Errors[Kind] += N;
}

// A request line and then a header byte every 500 ms, until the server gives up on it; then again.
void Slow(const Options& O, Clock::time_point Until, Totals& T) {
    while (Clock::now() < Until) {
        const int Fd = Connect(O.Port);
        if (Fd < 0) {
            std::this_thread::sleep_for(100ms);
            continue;
        }
        const auto Start = Clock::now();
        bool Dropped = false;
        if (SendAll(Fd, "GET /api/fst HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ")) {
            while (Clock::now() < Until) {
                pollfd P{Fd, POLLIN, 0};
                if (::poll(&P, 1, 500) > 0) {
                    Dropped = true;  // the server answered (408) or closed
                    break;
                }
                if (!SendAll(Fd, "s")) {
                    Dropped = true;
                    break;
                }
            }
        }
        ::close(Fd);
        if (Dropped) {
            const double Held = std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
            std::lock_guard Lock(T.M);
            ++T.SlowDropped;
            T.SlowHeldMaxMs = std::max(T.SlowHeldMaxMs, Held);
        }
    }
}

// A body announced at 256 MB (sent until the server refuses it), and headers of 100 KB, in turn.
void Oversized(const Options& O, Clock::time_point Until, Totals& T) {
    const std::string Chunk(64 * 1024, 'x');
    for (int Round = 0; Clock::now() < Until; ++Round) {
        const int Fd = Connect(O.Port);
        if (Fd < 0) {
            std::this_thread::sleep_for(100ms);
            continue;
        }
        int Status = 0;
        std::string Pending;
        bool Closing = false;
        if (Round % 2 == 0) {
            if (SendAll(Fd, "POST /admin/maintenance HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Linefuse-Admin: 1\r\n"
                            "Content-Length: 268435456\r\n\r\n"))
                for (int I = 0; I < 64 && SendAll(Fd, Chunk); ++I) {
                }
        } else {
            SendAll(Fd, "GET /api/fst HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + std::string(100 * 1024, 'p') +
                            "\r\n\r\n");
        }
        Status = ReadAnswer(Fd, Pending, Closing);
        ::close(Fd);
        {
            std::lock_guard Lock(T.M);
            ++T.OversizedStatuses[Status];
        }
        std::this_thread::sleep_for(500ms);
    }
}

double Percentile(std::vector<double>& V, double P) {
    if (V.empty()) return 0;
    const std::size_t I = std::min(V.size() - 1, static_cast<std::size_t>(P / 100.0 * static_cast<double>(V.size())));
    std::nth_element(V.begin(), V.begin() + static_cast<std::ptrdiff_t>(I), V.end());
    return V[I];
}

bool ParseInt(const std::string& Text, int Min, int Max, int& Out) {
    char* End = nullptr;
    const long V = std::strtol(Text.c_str(), &End, 10);
    if (Text.empty() || *End != '\0' || V < Min || V > Max) return false;
    Out = static_cast<int>(V);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options O;
    for (int I = 1; I < argc; ++I) {
        const std::string A = argv[I];
        auto Value = [&]() -> std::string {
            if (I + 1 >= argc) {
                std::cerr << "linefuse-server-load: " << A << " needs a value\n";
                std::exit(2);
            }
            return argv[++I];
        };
        int Seconds = 0;
        bool Ok = true;
        if (A == "--help" || A == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (A == "--port") {
            Ok = ParseInt(Value(), 1, 65535, O.Port);
        } else if (A == "--clients") {
            Ok = ParseInt(Value(), 1, 1000, O.Clients);
        } else if (A == "--slow") {
            Ok = ParseInt(Value(), 0, 200, O.Slow);
        } else if (A == "--oversized") {
            Ok = ParseInt(Value(), 0, 20, O.Oversized);
        } else if (A == "--seconds") {
            Ok = ParseInt(Value(), 1, 300, Seconds);
            O.Seconds = Seconds;
        } else if (A == "--path") {
            const std::string P = Value();
            Ok = !P.empty() && P[0] == '/' && P.find_first_of(" \r\n") == std::string::npos;
            O.Paths.push_back(P);
        } else if (A == "--server-pid") {
            Ok = ParseInt(Value(), 1, 1 << 30, O.ServerPid);
        } else {
            Ok = false;
        }
        if (!Ok) {
            std::cerr << "linefuse-server-load: bad argument " << A << "\n" << kUsage;
            return 2;
        }
    }
    if (O.Port == 0) {
        std::cerr << "linefuse-server-load: --port is required\n" << kUsage;
        return 2;
    }
    if (O.Paths.empty()) O.Paths = {"/prd/version.json.encrypted.zip", "/api/fst"};

    Totals T;
    const auto Start = Clock::now();
    const auto Until = Start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(O.Seconds));
    std::atomic<long long> PeakRss{-1};
    std::atomic<bool> Done{false};
    std::thread Sampler([&] {
        while (!Done && O.ServerPid > 0) {
            PeakRss = std::max(PeakRss.load(), StatusField(O.ServerPid, "VmRSS:"));
            std::this_thread::sleep_for(100ms);
        }
    });
    std::vector<std::thread> Threads;
    for (int I = 0; I < O.Clients; ++I) Threads.emplace_back(WellBehaved, std::cref(O), I, Until, std::ref(T));
    for (int I = 0; I < O.Slow; ++I) Threads.emplace_back(Slow, std::cref(O), Until, std::ref(T));
    for (int I = 0; I < O.Oversized; ++I) Threads.emplace_back(Oversized, std::cref(O), Until, std::ref(T));
    for (auto& Th : Threads) Th.join();
    const double Elapsed = std::chrono::duration<double>(Clock::now() - Start).count();
    Done = true;
    Sampler.join();
    const long long Hwm = O.ServerPid > 0 ? StatusField(O.ServerPid, "VmHWM:") : -1;

    long long Errors = 0;
    std::string Kinds;
    for (const auto& [Kind, N] : T.Errors) {
        Errors += N;
        Kinds += (Kinds.empty() ? "" : ",") + ("\"" + Kind + "\":" + std::to_string(N));
    }
    std::string Oversized;
    long long OversizedRefused = 0, OversizedOther = 0;
    for (const auto& [Status, N] : T.OversizedStatuses) {
        Oversized += (Oversized.empty() ? "" : ",") + ("\"" + std::to_string(Status) + "\":" + std::to_string(N));
        (Status == 413 || Status == 431 ? OversizedRefused : OversizedOther) += N;
    }
    char Line[2048];
    std::snprintf(Line, sizeof Line,
                  "{\"seconds\":%.1f,\"clients\":%d,\"slowClients\":%d,\"oversizedClients\":%d,"
                  "\"requests\":%lld,\"requestsPerSecond\":%.0f,\"p50Ms\":%.2f,\"p99Ms\":%.2f,\"p999Ms\":%.2f,"
                  "\"maxMs\":%.2f,\"overOneSecond\":%lld,"
                  "\"errors\":%lld,\"errorKinds\":{%s},\"slowDropped\":%lld,\"slowHeldMaxMs\":%.0f,"
                  "\"oversizedRefused\":%lld,\"oversizedOther\":%lld,\"oversizedStatuses\":{%s},"
                  "\"serverPeakRssMiB\":%.1f,\"serverPeakRssSampledMiB\":%.1f}",
                  Elapsed, O.Clients, O.Slow, O.Oversized, T.Requests, static_cast<double>(T.Requests) / Elapsed,
                  Percentile(T.LatenciesMs, 50), Percentile(T.LatenciesMs, 99), Percentile(T.LatenciesMs, 99.9),
                  T.LatenciesMs.empty() ? 0.0 : *std::max_element(T.LatenciesMs.begin(), T.LatenciesMs.end()),
                  static_cast<long long>(std::count_if(T.LatenciesMs.begin(), T.LatenciesMs.end(),
                                                       [](double Ms) { return Ms > 1000.0; })),
                  Errors, Kinds.c_str(), T.SlowDropped, T.SlowHeldMaxMs, OversizedRefused, OversizedOther,
                  Oversized.c_str(), static_cast<double>(Hwm) / (1 << 20),
                  static_cast<double>(PeakRss.load()) / (1 << 20));
    std::cout << Line << std::endl;
    return 0;
}
