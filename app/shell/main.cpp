/*
 * Creates the services, hands them to the main window and runs the message loop until the program
 * ends. The services are locals declared before the window, so they are destroyed after it and its
 * references stay valid throughout its life.
 */
#include "app/shell/main_window.h"
#include "platform/win32/backends.h"

// The composition root of Tilvar.exe: the real system behind every service.
int wmain() {
    using namespace platform::win32;
    const std::string title = "Tilvar";
    auto registry = makeRegistry();
    auto accounts = makeAccounts();
    auto files = makeFiles();
    auto shell = makeShell();
    auto textRules = makeTextRules();
    auto fileStore = makeFileStore();
    auto protection = makeDataProtection();
    auto clipboard = makeClipboard();
    auto processes = makeProcesses();
    auto background = makeBackground();
    // The loop has to exist before the toolkit and the dialogs, which are both built on it.
    auto loop = makeLoop();
    auto toolkit = makeToolkit(*loop, title);
    auto dialogs = makeDialogs(*loop, title);
    auto dateTimeFormats = makeDateTimeFormats();
    auto hiveFiles = makeHiveFiles();
    auto undoFiles = makeFileTree();
    auto journals = makeJournalFiles();
    // The last three go in as pointers, and MainWindow tests two of them for null.
    tilvar::Services services{*registry,   *accounts,   *files,     *shell,     *textRules, *fileStore,
                              *protection, *clipboard, *processes, *background, *loop, *dialogs, *toolkit,
                              *dateTimeFormats, hiveFiles.get(), undoFiles.get(), journals.get()};

    tilvar::MainWindow window(services);
    toolkit->realize(window, nullptr);
    return loop->run(window);
}
