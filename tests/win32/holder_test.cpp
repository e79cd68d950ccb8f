#include <gtest/gtest.h>

#include "app/accounts/profile_holders.h"
#include "app/shell/main_window.h"
#include "platform/headless/folding_text_rules.h"
#include "platform/headless/memory_file_store.h"
#include "platform/headless/memory_files.h"
#include "platform/headless/memory_registry.h"
#include "platform/headless/queued_background.h"
#include "platform/headless/recording_shell.h"
#include "platform/headless/russian_date_time_formats.h"
#include "platform/headless/scripted_accounts.h"
#include "platform/headless/scripted_ui.h"
#include "platform/headless/stand_ins.h"
#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"

#include <windows.h>

#include <list>
#include <optional>

// The built profile holder, Tilvar.dll beside this program, against the
// real window manager, and the main program's end against running holders.
namespace {

using platform::win32::Handle;

// Keeps the trailing backslash, so callers append a file name directly.
std::wstring ownFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// A holder started directly: Wine cannot log another account on, and the
// holder behaves the same under any account.
class RunningHolder {
public:
    // A failed start leaves the handles empty and the process id 0, which callers must check
    // before they wait on the process.
    explicit RunningHolder(const std::wstring& program) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWDEFAULT;
        // CreateProcessW may write into the command line, so it needs a buffer of its own; the
        // quotes keep a folder with spaces in one piece. The program is also named in the first
        // argument, which lets a file start whatever its extension.
        std::wstring commandLine = L"\"" + program + L"\"";
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &started))
            return;
        process_.reset(started.hProcess);
        thread_.reset(started.hThread);
        pid_ = started.dwProcessId;
    }
    RunningHolder() : RunningHolder(ownFolder() + L"Tilvar.dll") {}
    ~RunningHolder() {
        // A wait of zero only asks whether the process still runs. One that does is ended here, so
        // a failed test leaves no holder behind.
        if (process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) TerminateProcess(process_.get(), 99);
    }

    DWORD pid() const { return pid_; }
    HANDLE thread() const { return thread_.get(); }
    // The exit code once the process has ended within the time.
    std::optional<DWORD> exitCode(DWORD milliseconds) const {
        // The wait comes first because GetExitCodeProcess also succeeds for a running process and
        // would give STILL_ACTIVE as its code.
        if (WaitForSingleObject(process_.get(), milliseconds) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(process_.get(), &code);
        return code;
    }

private:
    Handle process_, thread_;
    DWORD pid_ = 0;
};

// The holder's window once it has made it; null after 10 s.
HWND holderWindow(platform::Processes& processes, DWORD pid) {
    for (int tries = 0; tries < 200; ++tries) {
        // Both class and title must match, so another window of the same process is not taken for
        // it.
        if (const auto window = tilvar::findProcessWindow(processes, pid, "Dormel", "Dormel"))
            return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(*window));
        Sleep(50);
    }
    return nullptr;
}

// Called by EnumWindows for each top-level window. The parameter points to a pair: the process id
// to look for and the count to raise. Returning TRUE keeps the enumeration going.
BOOL CALLBACK countVisibleOf(HWND window, LPARAM found) {
    auto& [pid, visible] = *reinterpret_cast<std::pair<DWORD, int>*>(found);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == pid && IsWindowVisible(window)) ++visible;
    return TRUE;
}

TEST(ProfileHolder, OwnsOneHiddenDormelWindowAndWaitsAtIdlePriority) {
    const auto processes = platform::win32::makeProcesses();
    RunningHolder holder;
    // Checked first, so a failed start is reported at once and not after the whole search for a
    // window.
    ASSERT_NE(holder.pid(), 0u) << "Tilvar.dll did not start";
    const HWND window = holderWindow(*processes, holder.pid());
    ASSERT_NE(window, nullptr);

    wchar_t text[64] = {};
    GetClassNameW(window, text, 64);
    EXPECT_STREQ(text, L"Dormel");
    GetWindowTextW(window, text, 64);
    EXPECT_STREQ(text, L"Dormel");
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & WS_VISIBLE);
    // A window with no owner stands on its own at the top level.
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
    std::pair<DWORD, int> visible{holder.pid(), 0};
    EnumWindows(countVisibleOf, reinterpret_cast<LPARAM>(&visible));
    EXPECT_EQ(visible.second, 0) << "a hidden window has no task-bar button either";

    // The priority is set just after the window is made.
    int priority = THREAD_PRIORITY_ERROR_RETURN;
    // Reads the priority again every 20 ms, for about 2 seconds at most, and keeps the last value
    // for the check below.
    for (int tries = 0; tries < 100 && (priority = GetThreadPriority(holder.thread())) != THREAD_PRIORITY_IDLE; ++tries)
        Sleep(20);
    EXPECT_EQ(priority, THREAD_PRIORITY_IDLE);
    // No exit code after 300 ms means the process is still running.
    EXPECT_EQ(holder.exitCode(300), std::nullopt) << "it waits until told to quit";
}

TEST(ProfileHolder, FoundOnlyUnderItsOwnProcessId) {
    const auto processes = platform::win32::makeProcesses();
    RunningHolder holder;
    ASSERT_NE(holderWindow(*processes, holder.pid()), nullptr);
    // Right class and title, but under this test's own process id, so nothing may be found.
    EXPECT_EQ(tilvar::findProcessWindow(*processes, GetCurrentProcessId(), "Dormel", "Dormel"), std::nullopt);
    // A longer class name must not match the shorter one.
    EXPECT_EQ(tilvar::findProcessWindow(*processes, holder.pid(), "Dormelx", ""), std::nullopt);
    // With an empty class name the title alone decides.
    EXPECT_NE(tilvar::findProcessWindow(*processes, holder.pid(), "", "Dormel"), std::nullopt);
}

TEST(ProfileHolder, EndsWithZeroOnAQuitPostedToItsWindow) {
    const auto processes = platform::win32::makeProcesses();
    RunningHolder holder;
    const HWND window = holderWindow(*processes, holder.pid());
    ASSERT_NE(window, nullptr);
    processes->postQuit(static_cast<platform::WindowId>(reinterpret_cast<std::uintptr_t>(window)));
    // An expired wait gives nullopt, which does not equal 0 either, so one check covers both the
    // ending and its code.
    EXPECT_EQ(holder.exitCode(10000), 0u);
}

TEST(ProfileHolder, EndsWithZeroWhenItsWindowIsDestroyed) {
    const auto processes = platform::win32::makeProcesses();
    RunningHolder holder;
    const HWND window = holderWindow(*processes, holder.pid());
    ASSERT_NE(window, nullptr);
    // Another process cannot destroy the window itself; the default answer
    // to a close request does.
    SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    // The message is sent, not posted, so once it has been answered the window must already be
    // gone.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(holder.exitCode(10000), 0u);
}

TEST(ProfileHolder, LogonOfAnAccountThatIsNotThereGivesNoProcess) {
    const auto processes = platform::win32::makeProcesses();
    // A failed logon is told by process id 0, not by an exception.
    EXPECT_EQ(processes->startWithLogon("tilvar-no-such-user", "x", platform::narrow(ownFolder() + L"Tilvar.dll")), 0u);
}

// The real window functions, with the logon replaced by a direct start of
// the program the main window asks for.
class DirectStart : public platform::Processes {
public:
    // A list builds each holder in place and leaves it there. A growing vector would have to
    // relocate its elements, and a copied holder's destructor could end a running process.
    std::list<RunningHolder> started;
    std::vector<std::string> programs;

    // Ignores the account and password, notes the program and starts it as the current user. A
    // failed start returns 0, like a failed logon.
    std::uint32_t startWithLogon(const std::string&, const std::string&, const std::string& program) override {
        programs.push_back(program);
        return started.emplace_back(platform::widen(program)).pid();
    }
    // This and the calls below go to the real implementation, since the holders' windows are real
    // ones.
    std::vector<platform::WindowId> topLevelWindows() override { return real_->topLevelWindows(); }
    std::vector<platform::WindowId> descendants(platform::WindowId w) override { return real_->descendants(w); }
    std::uint32_t windowProcess(platform::WindowId w) override { return real_->windowProcess(w); }
    std::string windowClass(platform::WindowId w) override { return real_->windowClass(w); }
    std::string windowTitle(platform::WindowId w) override { return real_->windowTitle(w); }
    void postQuit(platform::WindowId w) override { real_->postQuit(w); }

private:
    std::unique_ptr<platform::Processes> real_ = platform::win32::makeProcesses();
};

TEST(ProfileHolder, TilvarsEndPostsTheQuitToEveryHolderItStarted) {
    using namespace platform::headless;
    FoldingTextRules rules;
    MemoryRegistry registry;
    ScriptedAccounts accounts;
    MemoryFiles files;
    RecordingShell shell;
    MemoryFileStore fileStore;
    OwnerBoundProtection protection;
    RecordingClipboard clipboard;
    DirectStart processes;
    QueuedBackground background;
    ScriptedLoop loop;
    ScriptedDialogs dialogs;
    HeadlessToolkit toolkit;
    RussianDateTimeFormats dateTimeFormats;
    tilvar::Services services{registry,   accounts,  files,     shell,      rules, fileStore,
                              protection, clipboard, processes, background, loop,  dialogs, toolkit,
                              dateTimeFormats};

    accounts.userName = "admin";
    accounts.setUsers({{"admin", 0}, {"buh", platform::kPasswordNotRequired}, {"kadry", platform::kPasswordNotRequired}});
    accounts.sids = {{"admin", "S-1-5-21-7-500"}, {"buh", "S-1-5-21-7-1001"}, {"kadry", "S-1-5-21-7-1002"}};
    // The holder is looked for beside this path: Tilvar.exe in the test's folder leads to the
    // Tilvar.dll expected below.
    files.programPath = platform::narrow(ownFolder() + L"Tilvar.exe");

    tilvar::MainWindow window(services);
    toolkit.realize(window, nullptr);
    // Each choice of another account starts one more holder, and the earlier one keeps running.
    window.accountSelector.userChoose(1);
    window.accountSelector.userChoose(2);
    ASSERT_EQ(processes.started.size(), 2u);
    EXPECT_EQ(processes.programs[0], platform::narrow(ownFolder() + L"Tilvar.dll"));
    // The ids are kept in the order the holders were started.
    EXPECT_EQ(window.holderPids(), (std::vector<std::uint32_t>{processes.started.front().pid(),
                                                              processes.started.back().pid()}));
    // The quit is posted to a window, so a holder that had not made its own yet would miss it and
    // run on.
    for (const RunningHolder& holder : processes.started) ASSERT_NE(holderWindow(processes, holder.pid()), nullptr);

    window.close();
    // The wait happens while the holders are still owned by the list, before their destructors
    // could end them with 99.
    for (const RunningHolder& holder : processes.started) EXPECT_EQ(holder.exitCode(10000), 0u);
}

}  // namespace
