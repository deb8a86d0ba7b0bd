// linefuse-content: the content server. Serves the published master files under /prd/ and the
// server-time service /api/fst (the encrypted current UTC time and the maintenance flag).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <httplib.h>

#include "content-server/Access.h"
#include "content-server/BoundedServer.h"
#include "data/master/KeyStoreUtility.h"
#include "data/master/ServerTimeDecryptor.h"
#include "data/master/ServerTimeReply.h"
#include "platform/io/Files.h"
#include "platform/io/SaveStore.h"

namespace {

namespace fs = std::filesystem;

const char* kUsage =
    "usage: linefuse-content --root DIR --keystore FILE [options]\n"
    "\n"
    "Serves the published master files of DIR under /prd/ (the query is ignored) and the server-time\n"
    "service /api/fst: {\"st\": Base64 of AES-256-CBC(current UTC seconds), \"mn\": maintenance flag},\n"
    "encrypted with the ServerTimeKey / ServerTimeIV of the key store FILE (Data.bytes).\n"
    "\n"
    "  --bind ADDR          address to listen on (default 127.0.0.1)\n"
    "  --port N             port (default 8080; 0 picks a free one). Prints `listening on ADDR:PORT`.\n"
    "  --maintenance on|off maintenance flag at start (default off)\n"
    "  --maintenance-file F maintenance is also on while the file F exists\n"
    "  --fault PATH=SPEC    for tests: answer PATH (e.g. /api/fst) with a fault, SPEC one of\n"
    "                       delay:MS (answer after MS milliseconds), status:CODE (answer with that\n"
    "                       status), drop (close the connection without an answer), truncate (send\n"
    "                       half of the body, then close), body:FILE (answer 200 with the bytes of\n"
    "                       FILE instead of the real answer, e.g. a hand-made server-time reply).\n"
    "                       Repeatable.\n"
    "  --help               this text\n"
    "\n"
    "Maintenance while running: POST /admin/maintenance?on=1 (or on=0) with the header\n"
    "X-Linefuse-Admin: 1, GET /admin/maintenance. The admin endpoint answers loopback clients only and\n"
    "refuses requests from web pages (a foreign Origin, or no X-Linefuse-Admin header on a POST).\n"
    "One access log line per request goes to stderr. SIGINT or SIGTERM stops the server cleanly.\n"
    "\n"
    "Limits: a request must arrive whole within 5 s (408), headers up to 16 KB (431), bodies up to\n"
    "64 KB for /admin/ and 1 KB elsewhere (413), at most 512 connections at once (503), one byte range\n"
    "per request; files under /prd/ are served only from inside the root (no link out of it).\n";

// Value is read according to Type: milliseconds for Delay, the HTTP status for Status. The other
// kinds leave it at 0. A default Fault is a delay of 0 ms, which changes nothing in the answer.
struct Fault {
    enum class Kind { Delay, Status, Drop, Truncate, Body } Type = Kind::Delay;
    int Value = 0;
    std::string File;  // Body: the file whose bytes are sent
};

// The length limit lets callers pass the text straight to std::stoi: seven digits give at most
// 9999999, which fits an int. An empty text, a sign or a space fails, so stoi has nothing to throw
// on.
bool IsDigits(const std::string& T, std::size_t MaxLen) {
    return !T.empty() && T.size() <= MaxLen &&
           std::all_of(T.begin(), T.end(), [](char C) { return C >= '0' && C <= '9'; });
}

// PATH=delay:MS | PATH=status:CODE | PATH=drop | PATH=truncate | PATH=body:FILE
std::optional<std::pair<std::string, Fault>> ParseFault(const std::string& Text) {
    // The first '=' separates path and fault, so a body file name may itself contain '='.
    // "/api/fst=body:a=b" gives the path "/api/fst" and the file "a=b".
    const std::size_t Eq = Text.find('=');
    if (Eq == std::string::npos || Eq == 0 || Text[0] != '/') return std::nullopt;
    const std::string Path = Text.substr(0, Eq);
    const std::string Spec = Text.substr(Eq + 1);
    Fault F;
    if (Spec == "drop") {
        F.Type = Fault::Kind::Drop;
    } else if (Spec == "truncate") {
        F.Type = Fault::Kind::Truncate;
    } else if (Spec.rfind("body:", 0) == 0 && Spec.size() > 5) {
        // At least one character must follow the five of "body:". Whether the file exists is
        // checked by main when it takes the option, not here.
        F.Type = Fault::Kind::Body;
        F.File = Spec.substr(5);
    } else if (Spec.rfind("delay:", 0) == 0 && IsDigits(Spec.substr(6), 7)) {
        // Up to seven digits are taken, so the longest delay is 9999999 ms, a little under three
        // hours.
        F = {Fault::Kind::Delay, std::stoi(Spec.substr(6))};
    } else if (Spec.rfind("status:", 0) == 0 && IsDigits(Spec.substr(7), 3) &&
               std::stoi(Spec.substr(7)) >= 100 && std::stoi(Spec.substr(7)) <= 599) {
        // IsDigits is tested before stoi in the condition, so stoi sees digits alone. Three digits
        // plus the range check leave 100 to 599; "099" and "600" are refused.
        F = {Fault::Kind::Status, std::stoi(Spec.substr(7))};
    } else {
        return std::nullopt;
    }
    return std::make_pair(Path, F);
}

// Closes the connection of a request whose handler is running, so the client gets no answer at all.
// The server library does not hand the socket to handlers; the connection is found by its two ends.
void DropConnection(const httplib::Request& Req) {
    // Descriptors 0 to 2 are the standard streams, so the search starts at 3. It stops at 4095; if
    // no socket matches by then, the function returns without closing anything.
    for (int Fd = 3; Fd < 4096; ++Fd) {
        sockaddr_storage Peer{};
        socklen_t Len = sizeof Peer;
        // getpeername fails for files, unused numbers and the listening socket, so those are
        // passed over and connected sockets remain.
        if (getpeername(Fd, reinterpret_cast<sockaddr*>(&Peer), &Len) != 0) continue;
        int Port = 0;
        char Host[INET6_ADDRSTRLEN] = {};
        if (Peer.ss_family == AF_INET) {
            const auto* A = reinterpret_cast<const sockaddr_in*>(&Peer);
            Port = ntohs(A->sin_port);
            inet_ntop(AF_INET, &A->sin_addr, Host, sizeof Host);
        } else if (Peer.ss_family == AF_INET6) {
            const auto* A = reinterpret_cast<const sockaddr_in6*>(&Peer);
            Port = ntohs(A->sin6_port);
            inet_ntop(AF_INET6, &A->sin6_addr, Host, sizeof Host);
        } else {
            continue;
        }
        if (Port == Req.remote_port && Req.remote_addr == Host) {
            // shutdown ends the traffic both ways but leaves the descriptor open. The server
            // library still owns it and closes it itself; a close here would free the number, and
            // a new connection could get it before the library's own close.
            shutdown(Fd, SHUT_RDWR);
            return;
        }
    }
}

// Gives the UTC time as seconds with exactly three decimals. The %03 padding matters: 12005 ms
// becomes "12.005", where a plain number would give "12.5".
std::string NowText() {
    const auto Now = std::chrono::system_clock::now().time_since_epoch();
    const long long Ms = std::chrono::duration_cast<std::chrono::milliseconds>(Now).count();
    char Buffer[48];
    std::snprintf(Buffer, sizeof Buffer, "%lld.%03lld", Ms / 1000, Ms % 1000);
    return Buffer;
}

}  // namespace

// The order of the steps matters: options and key store are checked first, then signals are
// blocked, then the server is set up and bound, and the listening thread starts last. The exit
// code is 2 for bad options or setup, 1 when the address cannot be bound, and 0 after --help or a
// stop by signal.
int main(int argc, char** argv) {
    std::string Root, KeyStore, Bind = "127.0.0.1", MaintenanceFile;
    int Port = 8080;
    std::atomic<bool> Maintenance{false};
    std::map<std::string, Fault> Faults;
    for (int I = 1; I < argc; ++I) {
        const std::string A = argv[I];
        auto Next = [&]() -> std::string {
            if (I + 1 >= argc) {
                std::cerr << "linefuse-content: " << A << " needs a value\n";
                std::exit(2);
            }
            return argv[++I];
        };
        if (A == "--help" || A == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (A == "--root") {
            Root = Next();
        } else if (A == "--keystore") {
            KeyStore = Next();
        } else if (A == "--bind") {
            Bind = Next();
        } else if (A == "--port") {
            const std::string V = Next();
            // Five digits still allow 99999, so the range is checked as well. 0 passes and leaves
            // the choice of port to the system.
            if (!IsDigits(V, 5) || std::stoi(V) > 65535) {
                std::cerr << "linefuse-content: --port takes 0..65535\n";
                return 2;
            }
            Port = std::stoi(V);
        } else if (A == "--maintenance") {
            const std::string V = Next();
            if (V != "on" && V != "off") {
                std::cerr << "linefuse-content: --maintenance takes on or off\n";
                return 2;
            }
            Maintenance = V == "on";
        } else if (A == "--maintenance-file") {
            MaintenanceFile = Next();
        } else if (A == "--fault") {
            auto F = ParseFault(Next());
            if (!F) {
                std::cerr
                    << "linefuse-content: --fault takes PATH=delay:MS|status:CODE|drop|truncate|body:FILE\n";
                return 2;
            }
            // With an error code the file check answers false for a missing or unreachable path
            // instead of throwing. The file is read again for each faulted request, so its bytes
            // may be changed while the server runs.
            std::error_code Ec;
            if (F->second.Type == Fault::Kind::Body && !fs::is_regular_file(F->second.File, Ec)) {
                std::cerr << "linefuse-content: --fault " << F->first << ": " << F->second.File
                          << " is not a file\n";
                return 2;
            }
            // There is one fault per path: a second --fault for the same path replaces the first.
            // The map is not changed after the options are read, so request threads look it up
            // without a lock.
            Faults[F->first] = F->second;
        } else {
            std::cerr << "linefuse-content: unexpected argument \"" << A << "\"\n" << kUsage;
            return 2;
        }
    }
    if (Root.empty() || KeyStore.empty()) {
        std::cerr << "linefuse-content: --root and --keystore are required\n" << kUsage;
        return 2;
    }
    if (!fs::is_directory(Root)) {
        std::cerr << "linefuse-content: " << Root << " is not a folder\n";
        return 2;
    }
    // The key store's server-time key; its value is never printed.
    if (auto S = KeyStoreUtility::CheckKeyStore(KeyStore); !S) {
        std::cerr << "linefuse-content: key store " << KeyStore << ": " << S.Error() << "\n";
        return 2;
    }
    auto Encryptor = ServerTimeDecryptor::FromHex(
        lf::io::SaveStore::Read(KeyStore, KeyStoreUtility::SERVER_TIME_KEY).ValueOr(""),
        lf::io::SaveStore::Read(KeyStore, KeyStoreUtility::SERVER_TIME_IV).ValueOr(""));
    if (!Encryptor) {
        std::cerr << "linefuse-content: key store " << KeyStore << ": " << Encryptor.Error() << "\n";
        return 2;
    }
    const ServerTimeDecryptor Cipher = Encryptor.Value();

    // SIGINT/SIGTERM are taken by the main thread (sigwait), so every server thread is started with
    // them blocked.
    sigset_t Signals;
    sigemptyset(&Signals);
    sigaddset(&Signals, SIGINT);
    sigaddset(&Signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &Signals, nullptr);
    // Writing to a connection the client has closed raises SIGPIPE, which would end the process by
    // default. Ignored, the write just fails with an error.
    signal(SIGPIPE, SIG_IGN);

    // Looks at the file on each call, so creating or deleting it takes effect without a restart.
    // The switch and the file are joined by "or": switching maintenance off does not end it while
    // the file exists. A failed file check counts as no file.
    auto IsInMaintenance = [&] {
        std::error_code Ec;
        return Maintenance.load() || (!MaintenanceFile.empty() && fs::exists(MaintenanceFile, Ec));
    };
    // Requests are answered on several threads at once; the lock keeps each log line whole.
    std::mutex LogMutex;
    auto Log = [&](const std::string& Line) {
        std::lock_guard<std::mutex> Lock(LogMutex);
        std::cerr << Line << std::endl;
    };

    // Written once by Bind below, before the listening thread is started, so the handlers can read
    // it without a lock.
    int Bound = 0;  // the port listened on, once bound (the admin endpoint checks Origin against it)
    content_server::Limits Limits;
    // Nothing but the admin endpoint takes a body.
    Limits.BodyLimitFor = [](const std::string& Path) -> std::size_t {
        return Path.rfind("/admin/", 0) == 0 ? 64 * 1024 : 1024;
    };
    content_server::BoundedServer Server(Limits);
    // Files are served from the real root; a link inside it may point elsewhere inside, never out.
    std::error_code RootEc;
    // The canonical form is absolute and has its links resolved. The /prd/ handler resolves the
    // requested file the same way, so the two paths can be compared.
    const fs::path RealRoot = fs::canonical(Root, RootEc);
    if (RootEc) {
        std::cerr << "linefuse-content: " << Root << ": " << RootEc.message() << "\n";
        return 2;
    }
    // Applies the path's fault; true when the answer has been replaced.
    auto ApplyFault = [&](const httplib::Request& Req, httplib::Response& Res, const std::string& Body,
                          const std::string& Type) {
        // The lookup is by the exact path: a fault on "/prd/a.zip" does not touch "/prd/b.zip".
        // Returning false lets the caller send its real answer.
        const auto It = Faults.find(Req.path);
        if (It == Faults.end()) return false;
        const Fault& F = It->second;
        switch (F.Type) {
            case Fault::Kind::Delay:
                // Sleeps on the thread that serves the request, then returns false so that the
                // real answer still follows.
                std::this_thread::sleep_for(std::chrono::milliseconds(F.Value));
                return false;
            case Fault::Kind::Status:
                Res.status = F.Value;
                Res.set_content("fault injected: status " + std::to_string(F.Value) + "\n", "text/plain");
                return true;
            case Fault::Kind::Drop:
                Log("fault: dropping the connection of " + Req.path);
                DropConnection(Req);
                Res.status = 500;
                return true;
            case Fault::Kind::Body: {
                auto Bytes = lf::io::Files::ReadBytes(F.File, std::size_t{256} << 20);
                if (!Bytes) {
                    Res.status = 500;
                    Res.set_content("cannot read the fault body\n", "text/plain");
                    return true;
                }
                // The bytes go out with the content type the caller would have used, so a client
                // sees an answer that differs in its body alone.
                Res.set_content(std::string(Bytes.Value().begin(), Bytes.Value().end()), Type);
                return true;
            }
            case Fault::Kind::Truncate: {
                const std::size_t Size = Body.size();
                // The provider runs after the handler has returned, when the caller's Body no
                // longer exists, so it holds its own shared copy.
                auto Shared = std::make_shared<std::string>(Body);
                Res.set_content_provider(
                    Size, Type, [Shared](std::size_t Offset, std::size_t, httplib::DataSink& Sink) {
                        // The full size is announced but writing stops at the middle: for a body
                        // of 10 bytes the client is told 10, gets 5, and sees the connection end.
                        const std::size_t Half = Shared->size() / 2;
                        if (Offset < Half) Sink.write(Shared->data() + Offset, Half - Offset);
                        return false;  // stop here: the client gets half of the announced body
                    });
                return true;
            }
        }
        return false;
    };

    // The pattern takes a single name without a slash, so files in subfolders of the root are not
    // reachable.
    Server.Get(R"(/prd/([A-Za-z0-9._-]+))", [&](const httplib::Request& Req, httplib::Response& Res) {
        const std::string Name = Req.matches[1];
        std::error_code Ec;
        // Links are resolved before the place is checked, so IsInside judges where the file really
        // lies. A missing file sets Ec. All the refusals below end in the same 404.
        const fs::path Real = fs::canonical(RealRoot / Name, Ec);
        if (Name.find("..") != std::string::npos || Ec || !content_server::IsInside(Real, RealRoot) ||
            !fs::is_regular_file(Real, Ec)) {
            // Faults also work on names that have no file, so a test can serve "/prd/x" from a
            // body fault. The real body is passed as empty here, and a delay still ends in the
            // 404.
            if (ApplyFault(Req, Res, "", "text/plain")) return;
            Res.status = 404;
            Res.set_content("not found\n", "text/plain");
            return;
        }
        const fs::path File = Real;
        auto Bytes = lf::io::Files::ReadBytes(File, std::size_t{256} << 20);
        if (!Bytes) {
            Res.status = 500;
            Res.set_content("cannot read the file\n", "text/plain");
            return;
        }
        const std::string Body(Bytes.Value().begin(), Bytes.Value().end());
        // The type follows the resolved file, not the requested name: a link "a" to "b.zip" is
        // sent as application/zip.
        const std::string Type = File.extension() == ".zip" ? "application/zip" : "application/octet-stream";
        // The files change with each published version at the same address: caches revalidate.
        Res.set_header("Cache-Control", "no-cache");
        if (ApplyFault(Req, Res, Body, Type)) return;
        Res.set_content(Body, Type);
    });

    Server.Get("/api/fst", [&](const httplib::Request& Req, httplib::Response& Res) {
        // The time is taken and encrypted before any fault applies, so after a delay fault the
        // client gets the time at which the request was handled, not the time of sending. If
        // encryption fails, the 500 goes out and no fault is applied.
        auto Reply = ServerTimeReply::Encode(NowText(), IsInMaintenance(), Cipher);
        if (!Reply) {
            Res.status = 500;
            Res.set_content("cannot encrypt the server time\n", "text/plain");
            return;
        }
        Res.set_header("Cache-Control", "no-store");
        if (ApplyFault(Req, Res, Reply.Value(), "application/json")) return;
        Res.set_content(Reply.Value(), "application/json");
    });

    // Serves both GET and POST. The address and the browser check come before the method, so even
    // reading the flag needs a loopback client.
    auto Admin = [&](const httplib::Request& Req, httplib::Response& Res) {
        if (!content_server::IsLoopback(Req.remote_addr)) {
            Res.status = 403;
            Res.set_content("the admin endpoint answers loopback clients only\n", "text/plain");
            return;
        }
        // A web page the operator has open may send requests to loopback too (a form, or a name that
        // resolves to 127.0.0.1): what a browser sends carries its page's Origin and cannot carry a header
        // of its own without asking first, which this server never allows.
        if (const std::string Why = content_server::RefuseFromBrowser(Req, Bound); !Why.empty()) {
            Res.status = 403;
            Res.set_content(Why + "\n", "text/plain");
            return;
        }
        if (Req.method == "POST") {
            // A missing "on" becomes an empty text, matches neither list and ends in the 400 with
            // the flag unchanged. The values are compared as written, so "ON" is refused too.
            const std::string On = Req.has_param("on") ? Req.get_param_value("on") : "";
            if (On == "1" || On == "true" || On == "on")
                Maintenance = true;
            else if (On == "0" || On == "false" || On == "off")
                Maintenance = false;
            else {
                Res.status = 400;
                Res.set_content("give on=1 or on=0\n", "text/plain");
                return;
            }
            Log(std::string("maintenance switched ") + (Maintenance ? "on" : "off"));
        }
        // Reports the state in effect rather than the switch: after on=0 the answer is still true
        // while the maintenance file exists.
        Res.set_content(std::string("{\"maintenance\":") + (IsInMaintenance() ? "true" : "false") + "}\n",
                        "application/json");
    };
    Server.Get("/admin/maintenance", Admin);
    Server.Post("/admin/maintenance", Admin);

    Server.SetAccessLog([&](const httplib::Request& Req, const httplib::Response& Res) {
        std::string Target = Req.path;
        if (!Req.params.empty()) {
            std::string Query;
            // The query is put together again from the parsed parameters, which are already
            // decoded. A sent %0A is a real newline here, and the loop below turns it into '?'.
            for (const auto& [K, V] : Req.params) Query += (Query.empty() ? "?" : "&") + K + "=" + V;
            Target += Query;
        }
        // Control characters from the request never reach the log as such.
        for (char& C : Target)
            if (static_cast<unsigned char>(C) < 0x20 || C == 0x7F) C = '?';
        // The last number is the size of the stored body. A truncate fault sends through a content
        // provider and stores none, so it is logged with 0.
        Log(Req.remote_addr + ":" + std::to_string(Req.remote_port) + " \"" + Req.method + " " + Target +
            "\" " + std::to_string(Res.status) + " " + std::to_string(Res.body.size()));
    });

    // Binding happens on the main thread, so a failure can still be reported with an exit code,
    // and the real port is known when --port was 0.
    Bound = Server.Bind(Bind, Port);
    if (Bound <= 0) {
        std::cerr << "linefuse-content: cannot listen on " << Bind << ":" << Port << "\n";
        return 1;
    }
    // Printed once the port is bound and flushed at once, so a script that reads this line through
    // a pipe learns the port and may connect.
    std::cout << "listening on " << Bind << ":" << Bound << std::endl;

    std::thread Listener([&] { Server.listen_after_bind(); });
    int Got = 0;
    // Both signals have been blocked since before the server was set up, so one that came in
    // earlier is still pending and is taken here at once.
    sigwait(&Signals, &Got);
    Log(std::string("stopping (") + (Got == SIGINT ? "SIGINT" : "SIGTERM") + ")");
    Server.stop();
    // The listening thread and the handlers use locals of main by reference, so main waits for the
    // listening call to end before it returns.
    Listener.join();
    return 0;
}
