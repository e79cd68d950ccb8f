#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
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
// Large reads: Wine's WinHTTP then fills them with few, large socket reads.
constexpr DWORD kBlock = 1024 * 1024;
constexpr std::size_t kQueuedBlocks = 8;  // how far the line may run ahead of the disk
constexpr auto kGatherTime = std::chrono::milliseconds(100);
constexpr DWORD kSmallestRead = 16 * 1024;

struct Handles {
    HINTERNET session = nullptr, connection = nullptr, request = nullptr;
    ~Handles() {
        if (request) WinHttpCloseHandle(request);
        if (connection) WinHttpCloseHandle(connection);
        if (session) WinHttpCloseHandle(session);
    }
};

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

// What the line thread and the caller of get share. The line thread may
// outlive the call: a blocking WinHTTP call cannot always be ended (Wine's
// goes on waiting for a server that accepted and never answers, whatever the
// time-outs), so a transfer that is given up leaves the thread to finish on
// its own with this state, and nobody listens to it any more.
struct Line {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> blocks;
    std::vector<std::string> spare;  // written blocks, for the line to fill again
    std::int64_t total = -1;
    bool answered = false, ended = false, ok = false, abandoned = false;
    Clock::time_point heardAt = Clock::now();
};

void runLine(const std::shared_ptr<Line>& line, const std::wstring& url, DWORD silenceMs) {
    const auto finish = [&](bool ok) {
        const std::lock_guard lock(line->mutex);
        line->ended = true;
        line->ok = ok;
        line->changed.notify_all();
    };
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS))
        return finish(false);
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    Handles handles;
    handles.session =
        WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (!handles.session) return finish(false);
    const int ms = static_cast<int>(silenceMs);
    WinHttpSetTimeouts(handles.session, ms, ms, ms, ms);
    handles.connection = WinHttpConnect(handles.session, host.c_str(), parts.nPort, 0);
    if (!handles.connection) return finish(false);
    handles.request = WinHttpOpenRequest(handles.connection, L"GET", path.c_str(), L"HTTP/1.1", WINHTTP_NO_REFERER,
                                         WINHTTP_DEFAULT_ACCEPT_TYPES,
                                         parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0);
    if (!handles.request) return finish(false);
    const HINTERNET request = handles.request;
    DWORD features = WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_AUTHENTICATION |
                     WINHTTP_DISABLE_KEEP_ALIVE;
    WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &features, sizeof features);

    if (!WinHttpSendRequest(request, kHeaders, static_cast<DWORD>(-1), WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request, nullptr))
        return finish(false);
    DWORD status = 0, size = sizeof status;
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) ||
        status < 200 || status > 299)
        return finish(false);
    {
        const std::lock_guard lock(line->mutex);
        line->total = announcedLength(request);
        line->answered = true;
        line->heardAt = Clock::now();
        line->changed.notify_all();
    }
    // WinHTTP hands the body on in pieces of a few kilobytes; they are
    // gathered into large blocks, so that the caller is woken once per block,
    // but on a slow line at least every kGatherTime, so progress still shows.
    // Blocks come back once written, so no memory is asked for per block.
    DWORD readSize = kSmallestRead;
    for (bool more = true; more;) {
        std::string block;
        {
            const std::lock_guard lock(line->mutex);
            if (!line->spare.empty()) {
                block = std::move(line->spare.back());
                line->spare.pop_back();
            }
        }
        block.resize(kBlock);
        DWORD filled = 0;
        const auto gathering = Clock::now();
        while (filled < kBlock && Clock::now() - gathering < kGatherTime) {
            // A read returns only once it is full (Wine's does), so its size
            // follows the line: larger while reads come quickly, smaller when slowly.
            const auto reading = Clock::now();
            DWORD got = 0;
            if (!WinHttpReadData(request, block.data() + filled, std::min(readSize, kBlock - filled), &got))
                return finish(false);
            const auto took = Clock::now() - reading;
            if (took < kGatherTime / 4) readSize = std::min(readSize * 2, kBlock);
            else if (took > kGatherTime) readSize = std::max(readSize / 2, kSmallestRead);
            if (got == 0) {
                more = false;
                break;
            }
            filled += got;
            const std::lock_guard lock(line->mutex);
            line->heardAt = Clock::now();
        }
        block.resize(filled);
        std::unique_lock lock(line->mutex);
        line->changed.wait(lock, [&] { return line->blocks.size() < kQueuedBlocks || line->abandoned; });
        if (line->abandoned) return;
        if (filled) line->blocks.push_back(std::move(block));
        line->changed.notify_all();
    }
    finish(true);
}

class WinHttpTransfer final : public HttpTransfer {
public:
    explicit WinHttpTransfer(int silenceMs) : silence_(std::chrono::milliseconds(silenceMs)) {}
    ~WinHttpTransfer() override { cancel(); }

    bool get(const std::string& url, const std::function<bool(std::string_view)>& write,
             const std::function<void(std::int64_t, std::int64_t)>& progress) override {
        auto line = std::make_shared<Line>();
        {
            const std::lock_guard lock(mutex_);
            if (cancelled_) return false;
            line_ = line;
        }
        std::thread(runLine, line, widen(url), static_cast<DWORD>(silence_.count())).detach();
        const bool ok = follow(*line, write, progress);
        giveUp(*line);
        const std::lock_guard lock(mutex_);
        line_.reset();
        return ok;
    }

    void cancel() override {
        std::shared_ptr<Line> line;
        {
            const std::lock_guard lock(mutex_);
            cancelled_ = true;
            line = line_;
        }
        if (!line) return;
        const std::lock_guard lock(line->mutex);
        line->abandoned = true;
        line->changed.notify_all();
    }

private:
    // Hands the line's blocks on as they come, until it ends, falls silent
    // for too long or is given up by Cancel.
    bool follow(Line& line, const std::function<bool(std::string_view)>& write,
                const std::function<void(std::int64_t, std::int64_t)>& progress) {
        std::int64_t received = 0;
        bool told = false;
        std::unique_lock lock(line.mutex);
        for (;;) {
            line.changed.wait_until(lock, line.heardAt + silence_, [&] {
                return line.abandoned || line.ended || !line.blocks.empty() || (line.answered && !told);
            });
            if (line.abandoned) return false;
            if (line.answered && !told) {
                told = true;
                const std::int64_t total = line.total;
                lock.unlock();
                if (progress) progress(0, total);
                lock.lock();
                continue;
            }
            if (!line.blocks.empty()) {
                std::string block = std::move(line.blocks.front());
                line.blocks.pop_front();
                const std::int64_t total = line.total;
                line.changed.notify_all();
                lock.unlock();
                if (!write(block)) return false;
                received += static_cast<std::int64_t>(block.size());
                if (progress) progress(received, total);
                lock.lock();
                line.spare.push_back(std::move(block));
                continue;
            }
            // A body cut short by a dropped line does not count.
            if (line.ended) return line.ok && (line.total < 0 || received == line.total);
            if (Clock::now() >= line.heardAt + silence_) return false;
        }
    }

    static void giveUp(Line& line) {
        const std::lock_guard lock(line.mutex);
        line.abandoned = true;
        line.changed.notify_all();
    }

    const std::chrono::milliseconds silence_;
    std::mutex mutex_;
    std::shared_ptr<Line> line_;
    bool cancelled_ = false;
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
