#pragma once
#include <memory>
#include <string>

#include "app/shell/main_window.h"
#include "platform/headless/folding_text_rules.h"
#include "platform/headless/memory_file_store.h"
#include "platform/headless/memory_files.h"
#include "platform/headless/queued_background.h"
#include "platform/headless/memory_hive_files.h"
#include "platform/headless/memory_registry.h"
#include "platform/headless/recording_shell.h"
#include "platform/headless/russian_date_time_formats.h"
#include "platform/headless/scripted_accounts.h"
#include "platform/headless/scripted_processes.h"
#include "platform/headless/scripted_ui.h"
#include "platform/headless/stand_ins.h"

namespace tilvar::testing {

using platform::Hive;
using tilvar::Command;
inline int id(Command command) { return static_cast<int>(command); }
using Box = platform::headless::ScriptedDialogs::Box;

inline constexpr const char* kTitles = tilvar::kTitlesKey;

// A machine in memory: accounts, registry, files and a scripted user, and
// the main window started on it.
struct Machine {
    platform::headless::FoldingTextRules rules;
    platform::headless::MemoryRegistry registry;
    platform::headless::ScriptedAccounts accounts;
    platform::headless::MemoryFiles files;
    platform::headless::RecordingShell shell;
    platform::headless::MemoryFileStore fileStore;
    platform::headless::OwnerBoundProtection protection;
    platform::headless::RecordingClipboard clipboard;
    platform::headless::ScriptedProcesses processes;
    platform::headless::QueuedBackground background;
    platform::headless::ScriptedLoop loop;
    platform::headless::ScriptedDialogs dialogs;
    platform::headless::HeadlessToolkit toolkit;
    platform::headless::RussianDateTimeFormats dateTimeFormats;
    // Takes the registry by reference, so it has to stay declared below it.
    platform::headless::MemoryHiveFiles hiveFiles{registry};
    Services services{registry,   accounts,  files,     shell, rules,   fileStore,
                      protection, clipboard, processes, background, loop, dialogs, toolkit,
                      dateTimeFormats, &hiveFiles};
    // Null until start. Being last, it is destroyed first, while the services it was given still
    // exist.
    std::unique_ptr<MainWindow> window;

    Machine() {
        accounts.userName = "admin";
        accounts.domain = "OFFICE-PC";
    }

    // An account with its SID; its hive is loaded when `loaded`.
    void addAccount(const std::string& name, const std::string& sid, bool loaded = false,
                    std::uint32_t flags = 0) {
        // All accounts share one page marked Done: the first call creates it and later calls
        // append to it.
        if (accounts.pages.empty()) accounts.pages.push_back({platform::UserPage::Status::Done, {}});
        accounts.pages.back().users.push_back({name, flags});
        if (!sid.empty()) accounts.sids[name] = sid;
        if (loaded) registry.createKey(Hive::Users, sid);
    }

    // The account's profile in ProfileList, its folder under C:\Users,
    // with a hive file there holding the titles given as path, title, ...
    std::string addProfile(const std::string& sid, const std::string& folder,
                           const std::vector<std::string>& titles = {}) {
        // The variable stays unexpanded in the value, while the hive file is put under C:. Folder
        // "kadry" gives "%SystemDrive%\Users\kadry" here and C:\Users\kadry\NTUSER.DAT below, so
        // the two meet only once the value is expanded.
        registry.setValue(Hive::LocalMachine, std::string(kProfileListKey) + "\\" + sid, "ProfileImagePath",
                          "%SystemDrive%\\Users\\" + folder, platform::headless::MemoryRegistry::Type::ExpandString);
        return addHiveFile("C:\\Users\\" + folder + "\\NTUSER.DAT", titles);
    }
    std::string addHiveFile(const std::string& file, const std::vector<std::string>& titles = {}) {
        files.files.insert(file);
        auto& hive = hiveFiles.files[file];
        // Keys inside a hive file carry no SID prefix. Software is created even when no titles are
        // given.
        hive.createKey(Hive::Users, "Software");
        // Steps through pairs; a last path without a title is dropped, so three strings store one
        // entry.
        for (std::size_t i = 0; i + 1 < titles.size(); i += 2) hive.setValue(Hive::Users, kTitles, titles[i], titles[i + 1]);
        return file;
    }

    // The prefix is joined as it stands, so a SID must bring its own trailing backslash; the
    // current user passes an empty one. The path is the value's name and the title its data.
    void title(Hive hive, const std::string& prefix, const std::string& path, const std::string& title) {
        registry.setValue(hive, prefix + kTitles, path, title);
    }

    MainWindow& start() {
        window = std::make_unique<MainWindow>(services);
        toolkit.realize(*window, nullptr);
        return *window;
    }

    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int i = 0; i < window->infobaseList.count(); ++i) out.emplace_back(window->infobaseList.rowText(i));
        return out;
    }

    // The menu item chosen, as a click on it runs it.
    void choose(Command command) { ui::Menu::choose(*window, window->menu.find(id(command))); }

    // KeyEvent takes shift before ctrl and alt, unlike the parameters here; key('A', true) is
    // Ctrl+A.
    void key(int code, bool ctrl = false, bool alt = false, bool shift = false) {
        ui::KeyEvent event{code, shift, ctrl, alt};
        window->userKey(event);
    }
};

}  // namespace tilvar::testing
