// The password prompt on the real window, for a screenshot and keys under
// Wine, which knows only the running account: the accounts, the registry and
// the logon are made up, the window, its loop and its boxes are real.
#include "app/shell/main_window.h"
#include "platform/headless/folding_text_rules.h"
#include "platform/headless/memory_file_store.h"
#include "platform/headless/memory_files.h"
#include "platform/headless/memory_registry.h"
#include "platform/headless/queued_background.h"
#include "platform/headless/recording_shell.h"
#include "platform/headless/russian_date_time_formats.h"
#include "platform/headless/scripted_accounts.h"
#include "platform/headless/scripted_processes.h"
#include "platform/headless/stand_ins.h"
#include "platform/win32/backends.h"

#include <chrono>
#include <thread>

// admin runs the program with three infobases; buh's hive is not loaded and
// the password "secret" logs buh on, which takes a while, as a real logon
// does, and loads a hive with one infobase.
int wmain() {
    using namespace platform::headless;
    using platform::Hive;
    const std::string title = "Tilvar";
    const std::string titles = "Software\\1C\\1Cv7\\7.7\\Titles";

    FoldingTextRules rules;
    MemoryRegistry registry;
    ScriptedAccounts accounts;
    MemoryFiles files;
    RecordingShell shell;
    MemoryFileStore fileStore;
    OwnerBoundProtection protection;
    RecordingClipboard clipboard;
    ScriptedProcesses processes;
    QueuedBackground background;
    auto loop = platform::win32::makeLoop();
    auto toolkit = platform::win32::makeToolkit(*loop, title);
    auto dialogs = platform::win32::makeDialogs(*loop, title);
    platform::headless::RussianDateTimeFormats dateTimeFormats;

    accounts.userName = "admin";
    accounts.domain = "OFFICE-PC";
    accounts.setUsers({{"admin", 0}, {"buh", 0}});
    accounts.sids = {{"admin", "S-1-5-21-7-500"}, {"buh", "S-1-5-21-7-1001"}};
    for (const auto& [path, name] : {std::pair{"C:\\1C\\Бухгалтерия\\", "Бухгалтерия"},
                                     {"C:\\1C\\Зарплата\\", "Зарплата и кадры"},
                                     {"C:\\1C\\Склад\\", "Склад"}}) {
        registry.setValue(Hive::CurrentUser, titles, path, name);
        files.folders.insert(path);
    }
    processes.passwords = {{"buh", "secret"}};
    processes.onLogon = [&](const std::string&) {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        registry.setValue(Hive::Users, "S-1-5-21-7-1001\\" + titles, "C:\\1C\\Касса\\", "Касса");
        files.folders.insert("C:\\1C\\Касса\\");
    };

    tilvar::Services services{registry,   accounts,  files,     shell,      rules, fileStore,
                              protection, clipboard, processes, background, *loop, *dialogs, *toolkit,
                              dateTimeFormats};
    tilvar::MainWindow window(services);
    toolkit->realize(window, nullptr);
    window.accountSelector.userChoose(1);
    return loop->run(window);
}
