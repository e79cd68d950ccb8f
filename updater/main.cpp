#include "platform/registry.h"
#include "platform/text.h"
#include "platform/win32/backends.h"
#include "updater/news_window.h"
#include "updater/package/trusted_key.h"
#include "updater/package_installer.h"
#include "updater/updater_window.h"

namespace {

// Where the Windows Installer package put Tilvar, as it recorded it; empty
// when no package did, or the record cannot be read.
std::string packageFolder() {
    try {
        const auto key = platform::win32::makeRegistry()->openForRead(platform::Hive::LocalMachine, "Software\\Tilvar");
        return key ? key->readString("InstallDir") : std::string();
    } catch (const platform::PlatformError&) {
        return {};
    }
}

}  // namespace

// The composition root of Tovrik.exe: the real system behind every service.
int wmain(int argc, wchar_t** argv) {
    using namespace platform::win32;
    auto files = makeFileTree();
    auto session = makeSession();
    auto versions = makeVersionInfo();
    auto http = makeHttp();
    auto background = makeBackground();
    auto signatureCheck = makeSignatureCheck();
    auto shell = makeShell();
    auto loop = makeLoop();
    auto toolkit = makeToolkit(*loop, "Tovrik");
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(platform::narrow(argv[i]));
    tilvar::updater::PackageInstaller installer(*files, *signatureCheck, tilvar::updater::package::trustedUpdateKey(),
                                                *session, *shell);
    tilvar::updater::Services services{*files, *session, *versions, *http, *background, *loop, *toolkit,
                                       makeFiles()->executablePath(), std::move(arguments), &installer};
    services.packageFolder = packageFolder();

    tilvar::updater::UpdaterWindow window(services);
    // Declared after the window it belongs to, so it goes first.
    tilvar::updater::NewsWindows news(*toolkit);
    services.news = &news;
    toolkit->realize(window, nullptr);
    if (!window.start()) return 0;
    return loop->run(window);
}
