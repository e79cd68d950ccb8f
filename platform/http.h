#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// One HTTP GET at a time: plain HTTP/1.1, the request headers
// Accept "text/html, */*", Content-Type "text/html" and User-Agent
// "Mozilla/3.0 (compatible; Indy Library)", no proxy, no authentication, no
// redirect followed. A server that stays silent longer than the client's
// time-out ends the transfer as a failure.
class HttpTransfer {
public:
    virtual ~HttpTransfer() = default;
    // Blocks until the transfer ends. Each block of the body goes to `write`
    // (false stops the transfer); `progress` follows with the bytes so far
    // and the announced length, < 0 when the server announced none. True
    // only for a success status whose whole body arrived.
    virtual bool get(const std::string& url, const std::function<bool(std::string_view block)>& write,
                     const std::function<void(std::int64_t received, std::int64_t total)>& progress) = 0;
    // From any thread: a running get fails at once, and so does any later one.
    virtual void cancel() = 0;
};

class Http {
public:
    virtual ~Http() = default;
    virtual std::unique_ptr<HttpTransfer> transfer() = 0;
};

}  // namespace platform
