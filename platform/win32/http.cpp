#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "platform/win32/backends.h"

namespace platform::win32 {

namespace {

using Clock = std::chrono::steady_clock;

constexpr wchar_t kUserAgent[] = L"Mozilla/3.0 (compatible; Indy Library)";
constexpr wchar_t kHeaders[] = L"Accept: text/html, */*\r\nContent-Type: text/html\r\n";
constexpr DWORD kBlock = 256 * 1024;

std::int64_t announcedLength(HINTERNET request) {
    wchar_t text[32];
    DWORD size = sizeof text;
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                             WINHTTP_NO_HEADER_INDEX))
        return -1;
    std::int64_t length = 0;
    for (const wchar_t* c = text; *c; ++c) {
        if (*c < L'0' || *c > L'9' || length > (INT64_MAX - 9) / 10) return -1;
        length = length * 10 + (*c - L'0');
    }
    return length;
}

// WinHTTP's own time-outs do not end every wait (Wine's keeps waiting for a
// server that accepted and never answers), so a watchdog of ours closes the
// handles of a transfer that has heard nothing for too long; closing them
// ends any call pending on them, as Cancel does.
class WinHttpTransfer final : public HttpTransfer {
public:
    explicit WinHttpTransfer(int silenceMs) : silence_(std::chrono::milliseconds(silenceMs)) {}
    ~WinHttpTransfer() override { closeHandles(); }

    bool get(const std::string& url, const std::function<bool(std::string_view)>& write,
             const std::function<void(std::int64_t, std::int64_t)>& progress) override {
        if (!open(url)) {
            closeHandles();
            return false;
        }
        std::thread watchdog([this] { watch(); });
        const bool ok = transfer(write, progress);
        {
            const std::lock_guard lock(mutex_);
            transferring_ = false;
        }
        wake_.notify_all();
        watchdog.join();
        closeHandles();
        return ok;
    }

    void cancel() override {
        {
            const std::lock_guard lock(mutex_);
            cancelled_ = true;
        }
        closeHandles();
        wake_.notify_all();
    }

private:
    bool open(const std::string& url) {
        std::wstring wide = widen(url);
        URL_COMPONENTS parts{};
        parts.dwStructSize = sizeof parts;
        parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
        if (!WinHttpCrackUrl(wide.c_str(), 0, 0, &parts)) return false;
        if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
        const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
        std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
        path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
        if (path.empty()) path = L"/";

        const std::lock_guard lock(mutex_);
        if (cancelled_) return false;
        session_ = WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0);
        if (!session_) return false;
        const int ms = static_cast<int>(silence_.count());
        WinHttpSetTimeouts(session_, ms, ms, ms, ms);
        connection_ = WinHttpConnect(session_, host.c_str(), parts.nPort, 0);
        if (!connection_) return false;
        request_ = WinHttpOpenRequest(connection_, L"GET", path.c_str(), L"HTTP/1.1", WINHTTP_NO_REFERER,
                                      WINHTTP_DEFAULT_ACCEPT_TYPES,
                                      parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0);
        if (!request_) return false;
        DWORD features = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_AUTHENTICATION;
        WinHttpSetOption(request_, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features);
        DWORD autoLogon = WINHTTP_AUTOLOGON_SECURITY_LEVEL_HIGH;
        WinHttpSetOption(request_, WINHTTP_OPTION_AUTOLOGON_POLICY, &autoLogon, sizeof autoLogon);
        transferring_ = true;
        heardAt_ = Clock::now();
        return true;
    }

    bool transfer(const std::function<bool(std::string_view)>& write,
                  const std::function<void(std::int64_t, std::int64_t)>& progress) {
        const HINTERNET request = currentRequest();
        if (!request || !WinHttpSendRequest(request, kHeaders, static_cast<DWORD>(-1), WINHTTP_NO_REQUEST_DATA, 0, 0, 0))
            return false;
        if (!WinHttpReceiveResponse(request, nullptr)) return false;
        heard();
        DWORD status = 0, size = sizeof status;
        if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                 WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX))
            return false;
        if (status < 200 || status > 299) return false;
        const std::int64_t total = announcedLength(request);
        std::int64_t received = 0;
        if (progress) progress(0, total);
        std::vector<char> block(kBlock);
        for (;;) {
            DWORD got = 0;
            if (!WinHttpReadData(request, block.data(), kBlock, &got)) return false;
            if (got == 0) break;
            heard();
            if (!write(std::string_view(block.data(), got))) return false;
            received += got;
            if (progress) progress(received, total);
        }
        const std::lock_guard lock(mutex_);
        // A body cut short by a dropped line, or a transfer ended by Cancel
        // or by the watchdog just as it finished, does not count.
        return !cancelled_ && !timedOut_ && (total < 0 || received == total);
    }

    HINTERNET currentRequest() {
        const std::lock_guard lock(mutex_);
        return request_;
    }

    void heard() {
        const std::lock_guard lock(mutex_);
        heardAt_ = Clock::now();
    }

    void watch() {
        std::unique_lock lock(mutex_);
        while (transferring_ && !cancelled_) {
            const auto due = heardAt_ + silence_;
            if (Clock::now() >= due) {
                timedOut_ = true;
                lock.unlock();
                closeHandles();
                return;
            }
            wake_.wait_until(lock, due);
        }
    }

    void closeHandles() {
        HINTERNET request, connection, session;
        {
            const std::lock_guard lock(mutex_);
            request = std::exchange(request_, nullptr);
            connection = std::exchange(connection_, nullptr);
            session = std::exchange(session_, nullptr);
        }
        if (request) WinHttpCloseHandle(request);
        if (connection) WinHttpCloseHandle(connection);
        if (session) WinHttpCloseHandle(session);
    }

    const std::chrono::milliseconds silence_;
    std::mutex mutex_;
    std::condition_variable wake_;
    HINTERNET session_ = nullptr, connection_ = nullptr, request_ = nullptr;
    bool cancelled_ = false, transferring_ = false, timedOut_ = false;
    Clock::time_point heardAt_;
};

class WinHttp final : public Http {
public:
    explicit WinHttp(int silenceMs) : silenceMs_(silenceMs) {}
    std::unique_ptr<HttpTransfer> transfer() override { return std::make_unique<WinHttpTransfer>(silenceMs_); }

private:
    int silenceMs_;
};

}  // namespace

std::unique_ptr<Http> makeHttp(int silenceMs) { return std::make_unique<WinHttp>(silenceMs); }

}  // namespace platform::win32
