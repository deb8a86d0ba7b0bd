/*
 * Speaks just enough HTTP/1.1 over a non-blocking loopback socket to send arbitrary bytes and to
 * split what comes back into replies. Sending, reading and waiting for a close each fix a deadline
 * first and then poll with the time left, so a stalled server ends the call and does not hang the
 * test. Bytes read past one reply stay in pending_ and begin the next Read. The two memory
 * functions at the end share one reader of /proc.
 */
#include "support/RawHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace lf::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Never below 0, because poll takes a negative time-out as "wait for ever"; with 0 it still
// reports a socket that is ready at that moment.
int Left(Clock::time_point Until) {
    const auto Ms = std::chrono::duration_cast<std::chrono::milliseconds>(Until - Clock::now()).count();
    return Ms <= 0 ? 0 : static_cast<int>(Ms);
}

std::string Lower(std::string_view S) {
    std::string Out(S);
    std::transform(Out.begin(), Out.end(), Out.begin(), [](unsigned char C) { return std::tolower(C); });
    return Out;
}

// For a line such as "VmHWM:   5120 kB", stoll skips the blanks and stops at the unit, giving 5120
// * 1024 = 5242880 bytes. A process that is gone has no file to open, so the loop does not run and
// the result is -1.
long long StatusField(pid_t Pid, const char* Field) {
    std::ifstream In("/proc/" + std::to_string(Pid) + "/status");
    std::string Line;
    while (std::getline(In, Line))
        if (Line.rfind(Field, 0) == 0) return std::stoll(Line.substr(std::string(Field).size())) * 1024;
    return -1;
}

}  // namespace

std::string RawReply::Header(std::string_view Name) const {
    // The colon belongs to the prefix, so a longer header name that begins the same way does not
    // match.
    const std::string Want = Lower(Name) + ":";
    std::istringstream Lines(Head);
    std::string Line;
    while (std::getline(Lines, Line)) {
        if (Lower(Line).rfind(Want, 0) != 0) continue;
        // Lowering the case keeps the length, so the offset found in the lowered line also fits
        // the original one.
        std::string Value = Line.substr(Want.size());
        while (!Value.empty() && (Value.front() == ' ' || Value.front() == '\t')) Value.erase(0, 1);
        while (!Value.empty() && (Value.back() == '\r' || Value.back() == ' ')) Value.pop_back();
        return Value;
    }
    return {};
}

RawConnection::RawConnection(int Port, std::chrono::milliseconds Limit) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd_ < 0) return;
    sockaddr_in A{};
    A.sin_family = AF_INET;
    A.sin_port = htons(static_cast<uint16_t>(Port));
    A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&A), sizeof A) == 0) return;
    // The socket turns writable when the attempt ends, whether it worked or not; SO_ERROR tells
    // the two apart.
    if (errno == EINPROGRESS) {
        pollfd P{fd_, POLLOUT, 0};
        int Error = 0;
        socklen_t Len = sizeof Error;
        if (::poll(&P, 1, static_cast<int>(Limit.count())) == 1 &&
            ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &Error, &Len) == 0 && Error == 0)
            return;
    }
    Close();
}

RawConnection::~RawConnection() {
    Close();
}

void RawConnection::Close() {
    if (fd_ >= 0) ::close(fd_);
    // With -1 a second Close does nothing, where closing the old number again could hit a
    // descriptor opened since.
    fd_ = -1;
}

bool RawConnection::Send(std::string_view Data, std::chrono::milliseconds Limit) {
    const auto Until = Clock::now() + Limit;
    while (!Data.empty() && fd_ >= 0) {
        // MSG_NOSIGNAL turns a send to a closed connection into an error return; otherwise SIGPIPE
        // could end the whole test process.
        const ssize_t N = ::send(fd_, Data.data(), Data.size(), MSG_NOSIGNAL);
        if (N > 0) {
            Data.remove_prefix(static_cast<std::size_t>(N));
            continue;
        }
        if (N < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            pollfd P{fd_, POLLOUT, 0};
            if (::poll(&P, 1, Left(Until)) <= 0) return false;
            continue;
        }
        return false;
    }
    return Data.empty();
}

RawReply RawConnection::Read(std::chrono::milliseconds Limit) {
    RawReply R;
    const auto Until = Clock::now() + Limit;
    std::string Got = std::move(pending_);
    pending_.clear();
    std::size_t HeadEnd = std::string::npos;
    std::size_t Want = std::string::npos;
    auto Parse = [&] {
        if (HeadEnd == std::string::npos) {
            HeadEnd = Got.find("\r\n\r\n");
            if (HeadEnd == std::string::npos) return;
            R.Head = Got.substr(0, HeadEnd);
            // "HTTP/1.1 " is nine characters, so the code starts at index 9 and atoi stops at the
            // blank after it.
            if (R.Head.rfind("HTTP/1.", 0) == 0 && R.Head.size() > 12) R.Status = std::atoi(R.Head.c_str() + 9);
            const std::string Length = R.Header("Content-Length");
            if (!Length.empty()) Want = std::stoull(Length);
        }
    };
    char Buffer[16384];
    while (fd_ >= 0) {
        Parse();
        // With HeadEnd 40 and a length of 10 the reply is whole at 54 bytes. Without a length only
        // the close or the deadline ends the loop.
        if (HeadEnd != std::string::npos && Want != std::string::npos && Got.size() - HeadEnd - 4 >= Want) break;
        pollfd P{fd_, POLLIN, 0};
        if (::poll(&P, 1, Left(Until)) <= 0) break;
        const ssize_t N = ::recv(fd_, Buffer, sizeof Buffer, 0);
        if (N > 0) {
            Got.append(Buffer, static_cast<std::size_t>(N));
            continue;
        }
        if (N < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        R.Closed = true;
        break;
    }
    // After Close() the loop above does not run, so this call is what splits a reply still held in
    // pending_.
    Parse();
    if (HeadEnd != std::string::npos) {
        const std::size_t Start = HeadEnd + 4;
        const std::size_t Length = Want == std::string::npos ? Got.size() - Start : std::min(Want, Got.size() - Start);
        R.Body = Got.substr(Start, Length);
        pending_ = Got.substr(Start + Length);
    }
    return R;
}

bool RawConnection::WaitClosed(std::chrono::milliseconds Limit) {
    const auto Until = Clock::now() + Limit;
    char Buffer[4096];
    while (fd_ >= 0) {
        pollfd P{fd_, POLLIN, 0};
        if (::poll(&P, 1, Left(Until)) <= 0) return false;
        // The end of the stream shows only after the bytes before it are read, hence the dropping.
        // A reset counts as closed too.
        const ssize_t N = ::recv(fd_, Buffer, sizeof Buffer, 0);
        if (N == 0 || (N < 0 && errno != EAGAIN && errno != EINTR)) return true;
    }
    return true;
}

long long PeakResidentBytes(pid_t Pid) {
    return StatusField(Pid, "VmHWM:");
}

long long ResidentBytes(pid_t Pid) {
    return StatusField(Pid, "VmRSS:");
}

}  // namespace lf::testing
