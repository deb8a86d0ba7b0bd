#pragma once
// A raw HTTP/1.1 client on loopback for tests that must send what no well-behaved client sends: a body
// that never ends, a header byte at a time, two thousand byte ranges, a header of its own. Every call is
// bounded in time.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace lf::testing {

struct RawReply {
    int Status = 0;         // 0: no status line arrived
    std::string Head;       // status line and headers
    std::string Body;       // as much as arrived (Content-Length when given, else until the close)
    bool Closed = false;    // the server closed the connection (or reset it)
    std::string Header(std::string_view Name) const;  // a header's value, case-insensitive; "" if absent
};

class RawConnection {
  public:
    // Connects to 127.0.0.1:Port (Fd() < 0 on failure).
    explicit RawConnection(int Port, std::chrono::milliseconds Limit = std::chrono::seconds(10));
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    int Fd() const { return fd_; }
    bool Ok() const { return fd_ >= 0; }
    // Sends all of Data within Limit; false when the server stopped taking it (closed, reset, full).
    bool Send(std::string_view Data, std::chrono::milliseconds Limit = std::chrono::seconds(10));
    // Reads one reply within Limit.
    RawReply Read(std::chrono::milliseconds Limit = std::chrono::seconds(10));
    // Whether the server has closed the connection within Limit (reads and drops what it sends).
    bool WaitClosed(std::chrono::milliseconds Limit);
    void Close();

  private:
    int fd_ = -1;
    std::string pending_;  // read past the end of the last reply
};

// Peak resident memory of a process in bytes (VmHWM), -1 when it cannot be read.
long long PeakResidentBytes(pid_t Pid);
// Current resident memory (VmRSS), -1 when it cannot be read.
long long ResidentBytes(pid_t Pid);

}  // namespace lf::testing
