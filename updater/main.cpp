#include "platform/text.h"
#include "platform/win32/backends.h"
#include "updater/updater_window.h"

// The composition root of Tovrik.exe: the real system behind every service.
// Extraction, installation and the news window join here once they exist.
int wmain(int argc, wchar_t** argv) {
    using namespace platform::win32;
    auto files = makeFileTree();
    auto session = makeSession();
    auto versions = makeVersionInfo();
    auto http = makeHttp();
    auto background = makeBackground();
    auto loop = makeLoop();
    auto toolkit = makeToolkit(*loop, "Tovrik");
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(platform::narrow(argv[i]));
    tilvar::updater::Services services{*files, *session, *versions, *http, *background, *loop, *toolkit,
                                       makeFiles()->executablePath(), std::move(arguments)};

    tilvar::updater::UpdaterWindow window(services);
    toolkit->realize(window, nullptr);
    if (!window.start()) return 0;
    return loop->run(window);
}
