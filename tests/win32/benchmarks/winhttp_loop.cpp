// What the download benchmark holds the updater's download against: the
// plainest WinHTTP download there is, one request read in 1 MiB blocks
// straight into a file, with no worker thread, no window loop and no
// checks beyond the status code. Exit code 0 when the whole body was
// written.
//
//   tilvar_bench_winhttp_loop URL FILE
#include <windows.h>
#include <winhttp.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Closes its handle on every way out of the function, early returns included. Locals are destroyed
// in reverse, so the request closes before the connection and the connection before the session.
// Do not copy one: both copies would close the same handle.
struct Internet {
    HINTERNET handle;
    explicit Internet(HINTERNET h) : handle(h) {}
    ~Internet() {
        if (handle) WinHttpCloseHandle(handle);
    }
};

bool download(const wchar_t* url, const wchar_t* path) {
    // Given buffers and their lengths, WinHttpCrackUrl copies the parts out with ending nulls, so
    // they can be passed on as they are. A part too long for its buffer makes the call fail.
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    wchar_t host[256], object[2048];
    parts.lpszHostName = host;
    parts.dwHostNameLength = ARRAYSIZE(host);
    parts.lpszUrlPath = object;
    parts.dwUrlPathLength = ARRAYSIZE(object);
    if (!WinHttpCrackUrl(url, 0, 0, &parts)) return false;
    // The last argument, 0, keeps the session synchronous, which lets the calls below simply
    // follow one another.
    Internet session(WinHttpOpen(L"tilvar-bench", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                 WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session.handle) return false;
    Internet connection(WinHttpConnect(session.handle, host, parts.nPort, 0));
    if (!connection.handle) return false;
    // No WINHTTP_FLAG_SECURE is passed, so the URL has to be a plain http one.
    Internet request(WinHttpOpenRequest(connection.handle, L"GET", object, nullptr, WINHTTP_NO_REFERER,
                                        WINHTTP_DEFAULT_ACCEPT_TYPES, 0));
    if (!request.handle || !WinHttpSendRequest(request.handle, WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                               WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.handle, nullptr))
        return false;
    DWORD status = 0, size = sizeof status;
    // The number flag yields the status as a DWORD instead of text.
    if (!WinHttpQueryHeaders(request.handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX) ||
        status != 200)
        return false;
    // Opened only after a 200, as CREATE_ALWAYS empties an existing file and an error answer
    // should not cost its contents.
    const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<char> block(1 << 20);
    bool written = true;
    for (;;) {
        DWORD got = 0;
        if (!WinHttpReadData(request.handle, block.data(), static_cast<DWORD>(block.size()), &got)) {
            written = false;
            break;
        }
        // A successful read of zero bytes marks the end of the body.
        if (got == 0) break;
        DWORD put = 0;
        // Writes the bytes received, not the whole block, since a read may return fewer. A short
        // write counts as failure.
        if (!WriteFile(file, block.data(), got, &put, nullptr) || put != got) {
            written = false;
            break;
        }
    }
    CloseHandle(file);
    return written;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tilvar_bench_winhttp_loop URL FILE\n");
        return 2;
    }
    return download(argv[1], argv[2]) ? 0 : 1;
}
