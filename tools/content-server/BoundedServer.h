#pragma once
// The content server's HTTP server: cpp-httplib's routing and handlers, with the connection handling
// made safe to face the network directly.
//
//  - A request must arrive whole within RequestTimeoutMs of the moment the server starts waiting for it
//    (the connection's accept, or the end of the previous answer on a kept-alive connection); a client
//    that trickles its request is answered 408 and dropped, so slow clients hold a thread for a few
//    seconds at most. An answer must be taken within ResponseTimeoutMs.
//  - The request line and headers take at most MaxHeadBytes (431 beyond), a body at most MaxBodyBytes,
//    counted as the bytes arrive: nothing is buffered past the limits. Each path has its own body limit
//    (BodyLimitFor): a request whose announced body is larger is answered 413 before any of the body is
//    read (also to "Expect: 100-continue"), one without a length (chunked) 411, a compressed body 415, a
//    target longer than MaxTargetBytes 414; such a connection is closed after the answer.
//  - Threads are started as connections come (a pool that grows, and shrinks again when idle); beyond
//    MaxConnections at once a connection is answered 503 at once.
//  - The listening socket has a backlog of Backlog pending connections.
//  - A request with more than one byte range is answered whole (200), as HTTP allows.
//  - When the server closes a connection it first stops sending and reads what the client still sends
//    for a moment (bounded), so that an answer such as 413 reaches a client that is still uploading.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

#include <httplib.h>

namespace content_server {

struct Limits {
    std::size_t MaxHeadBytes = 16 * 1024;
    std::size_t MaxBodyBytes = 64 * 1024;
    std::size_t MaxTargetBytes = 2048;
    // The largest body a path takes (at most MaxBodyBytes); unset: MaxBodyBytes for every path.
    std::function<std::size_t(const std::string& Path)> BodyLimitFor;
    int RequestTimeoutMs = 5000;
    int ResponseTimeoutMs = 30000;
    std::size_t MaxConnections = 512;
    std::size_t MaxRequestsPerConnection = 100;
    int Backlog = 1024;
};

class BoundedServer : public httplib::Server {
  public:
    explicit BoundedServer(Limits Limits = {});
    ~BoundedServer() override;

    const Limits& GetLimits() const { return limits_; }

    // The server's own checks run as httplib's pre-routing and 100-continue handlers: do not replace them.

    // Binds like httplib's bind_to_port / bind_to_any_port (SO_REUSEADDR, never SO_REUSEPORT: a second
    // server on the same port fails instead of sharing it), then widens the listen backlog. The bound
    // port, or -1.
    int Bind(const std::string& Host, int Port);

    // Connections being served now.
    std::size_t ActiveConnections() const { return active_.load(); }

    // The access log: one call per answered request (httplib's logger), and one per request the server
    // refused by itself (408, 413, 431, 503), whose Request then holds the client's address only (method
    // and path "-"). Replaces set_logger.
    void SetAccessLog(std::function<void(const httplib::Request&, const httplib::Response&)> Log);

  private:
    bool process_and_close_socket(socket_t Sock) override;
    void LogRefusal(socket_t Sock, int Status);
    // The status a request is refused with before its body is read (0: none).
    int Check(const httplib::Request& Req) const;

    Limits limits_;
    std::function<void(const httplib::Request&, const httplib::Response&)> log_;
    std::atomic<int> listener_{-1};
    std::atomic<std::size_t> active_{0};
};

}  // namespace content_server
