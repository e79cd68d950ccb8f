// The updater's archive download (its FileDownload over WinHTTP, the worker
// thread and the window's loop) from a URL into a file, as a process of its
// own: tests/wine/benchmarks/download_bench.sh times it from outside against
// a bare WinHTTP loop and curl. Exit code 0 when the download was done.
#include <cstdio>
#include <optional>

#include "platform/text.h"
#include "platform/win32/backends.h"
#include "updater/file_download.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tilvar_bench_download URL FILE\n");
        return 2;
    }
    using namespace platform::win32;
    auto http = makeHttp();
    auto files = makeFileTree();
    auto background = makeBackground();
    auto loop = makeLoop();
    tilvar::updater::FileDownload download(*http, *files, *background, platform::narrow(argv[1]),
                                           platform::narrow(argv[2]));
    std::optional<tilvar::updater::FileDownload::Result> result;
    download.start([&](tilvar::updater::FileDownload::Result ended) { result = ended; });
    loop->waitUntil([&] { return result.has_value(); });
    if (result != tilvar::updater::FileDownload::Result::Done) {
        std::fprintf(stderr, "the download failed\n");
        return 1;
    }
    return 0;
}
