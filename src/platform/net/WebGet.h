#pragma once
// Web GET with a time-out. `WebGet` blocks the calling thread; `WebRequest` runs the same request on
// its own thread so that the main thread can poll it once per frame, e.g. in a routine:
//     lf::net::WebRequest Req(Url, {.TimeOutSeconds = 10});
//     co_await Until{[&] { return Req.IsDone(); }};
//     if (Req.Result().IsOk()) Use(Req.Result().Body);
// The time-out covers the whole request (connecting, sending and receiving the body, and the redirects
// followed: at most 5). Any answer other than 2xx, a transfer error, a time-out, headers over their limit
// or a body over the size limit is a failure; a body announced larger than the limit is refused before it
// is read, and neither the headers nor the body are read far past their limits.
// Addresses: "http://host[:port]/path?query" and "https://..." (server certificates are verified).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lf::net {

enum class WebError {
    None,
    BadUrl,      // not an http(s) address
    TimeOut,     // no complete answer within the time-out
    Transfer,    // connection refused, reset, TLS failure, ...
    HttpStatus,  // the server answered with a status other than 2xx
    TooLarge,    // the headers exceeded MaxHeaderBytes or the body MaxBodyBytes
    Cancelled,   // WebRequest::Cancel or destruction
};

const char* ToString(WebError Error);

struct WebOptions {
    double TimeOutSeconds = 10.0;
    std::size_t MaxBodyBytes = std::size_t{64} << 20;
    // The status line and headers of an answer.
    std::size_t MaxHeaderBytes = std::size_t{64} << 10;
    // Called on the transferring thread as the body arrives: bytes received so far and the size the
    // server announced (0 when it announced none). Optional.
    std::function<void(std::uint64_t Received, std::uint64_t Expected)> OnProgress;
};

struct WebResult {
    WebError Error = WebError::None;
    int Status = 0;                  // HTTP status when the server answered, else 0
    std::vector<std::uint8_t> Body;  // the body of a 2xx answer
    std::string Message;             // a readable description of a failure

    bool IsOk() const { return Error == WebError::None; }
    std::string BodyText() const { return std::string(Body.begin(), Body.end()); }
};

class CancelToken;

// Blocking GET.
WebResult WebGet(const std::string& Url, const WebOptions& Options = {});

// A GET running on its own thread. Not copyable or movable; destroying it cancels the transfer and
// waits for the thread (which then returns promptly).
class WebRequest {
  public:
    // OnDone, when given, runs on the request's own thread right after the result is ready (for handing
    // it to the main thread, e.g. with lf::MainThread::Post); it also runs after a cancellation.
    WebRequest(std::string Url, WebOptions Options = {}, std::function<void(const WebResult&)> OnDone = {});
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // True once the result is ready; the result does not change afterwards.
    bool IsDone() const { return done_.load(std::memory_order_acquire); }
    // Only valid once IsDone() is true.
    const WebResult& Result() const { return result_; }
    // Stops the transfer; the result becomes WebError::Cancelled unless it was already done.
    void Cancel();

    const std::string& Url() const { return url_; }

    // Progress of the transfer, readable from any thread: bytes of the body received so far and the
    // announced size (0 while unknown).
    std::uint64_t BytesReceived() const { return received_.load(std::memory_order_relaxed); }
    std::uint64_t BytesExpected() const { return expected_.load(std::memory_order_relaxed); }

  private:
    std::string url_;
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> expected_{0};
    std::shared_ptr<CancelToken> cancel_;
    WebResult result_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Internal: lets a WebRequest stop a blocking transfer from another thread.
WebResult WebGet(const std::string& Url, const WebOptions& Options,
                 const std::shared_ptr<CancelToken>& Cancel);

}  // namespace lf::net
