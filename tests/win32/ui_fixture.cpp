/*
 * Gives the window tests their outside view of the form library: handles and texts of real
 * windows, simulated clicks, a probe run in another process and automatic answers to dialog boxes.
 * The test's thread owns the windows, so its messages must keep flowing during a wait: probe()
 * pumps them while the child runs, and BoxAnswerer searches in a second thread while the test's
 * thread sits inside the box. The box's text passes between the threads through a State and is
 * read after a join.
 */
#include "ui_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/text.h"
#include "platform/win32/ui_peer.h"

namespace {

constexpr DWORD kProbeTimeoutMs = 20000;
constexpr int kMessageTextId = 0xFFFF;  // the static that holds a message box's text

std::wstring besideTests(const wchar_t* name) {
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    return path.substr(0, path.find_last_of(L'\\') + 1) + name;
}

// A final newline adds no empty line, but blank lines inside are kept: "a\r\n\r\nb\n" gives "a",
// "" and "b".
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        result.push_back(line);
        start = end + 1;
    }
    return result;
}

}  // namespace

HWND UiTest::hwndOf(const ui::Control& control) {
    // A control without a peer, such as one in a panel not yet shown, gives a null handle:
    // dynamic_cast of null is null.
    const auto* peer = dynamic_cast<const platform::win32::peers::ControlPeer*>(control.peer());
    return peer ? peer->hwnd() : nullptr;
}

std::wstring UiTest::windowText(HWND window) {
    // One more than the length, because WM_GETTEXT counts the terminator in the buffer size; its
    // result does not, so the resize drops it.
    std::wstring text(static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

void UiTest::click(HWND window, int x, int y) {
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

std::vector<std::string> UiTest::probe(const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return {"CreatePipe failed"};
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + besideTests(L"tilvar_probe.exe") + L"\" " + arguments;
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    CloseHandle(writeEnd);
    std::string output;
    const auto drain = [&] {
        DWORD available = 0;
        // Peeking first keeps ReadFile from blocking on an empty pipe, and emptying it during the
        // wait keeps a child with much output from stalling on a full one.
        while (PeekNamedPipe(readEnd, nullptr, 0, nullptr, &available, nullptr) && available) {
            std::string chunk(available, '\0');
            DWORD got = 0;
            if (!ReadFile(readEnd, chunk.data(), available, &got, nullptr)) break;
            output.append(chunk, 0, got);
        }
    };
    if (started) {
        const ULONGLONG deadline = GetTickCount64() + kProbeTimeoutMs;
        // Wakes on the child's exit, on a message or after 50 ms. A plain wait could deadlock,
        // since the child may send messages to windows of this thread.
        while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 50, QS_ALLINPUT) != WAIT_OBJECT_0 &&
               GetTickCount64() < deadline) {
            pump();
            drain();
        }
        drain();
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return started ? lines(output) : std::vector<std::string>{"the probe did not start"};
}

struct BoxAnswerer::State {
    std::wstring title;
    int button;
    std::atomic<bool> stop{false};
    std::wstring text;
    std::thread thread;
};

namespace {

struct Search {
    const std::wstring* title;
    HWND found = nullptr;
};

BOOL CALLBACK findBox(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[16], caption[256];
    // #32770 is the system's window class for dialogs. TRUE goes on to the next window, FALSE
    // below stops at the first match.
    if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
        !GetClassNameW(window, className, 16) || std::wstring(className) != L"#32770")
        return TRUE;
    GetWindowTextW(window, caption, 256);
    if (search.title && *search.title != caption) return TRUE;
    search.found = window;
    return FALSE;
}

}  // namespace

HWND findOwnBox(const std::wstring* title) {
    Search search{title};
    EnumWindows(findBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BoxAnswerer::BoxAnswerer(const std::string& title, int button) : state_(std::make_unique<State>()) {
    state_->title = platform::widen(title);
    state_->button = button;
    // The thread gets the State's address, which stays valid because the destructor joins before
    // the State is freed.
    state_->thread = std::thread([state = state_.get()] {
        while (!state->stop) {
            if (const HWND box = findOwnBox(&state->title)) {
                wchar_t text[1024] = {};
                GetDlgItemTextW(box, kMessageTextId, text, 1024);
                state->text = text;
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(state->button, BN_CLICKED), 0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
}

BoxAnswerer::~BoxAnswerer() {
    state_->stop = true;
    if (state_->thread.joinable()) state_->thread.join();
}

std::string BoxAnswerer::text() {
    // Stopping first lets the join return even when no box came; it also ends the search, so call
    // this after the box has closed. After the join the text can be read without a lock.
    state_->stop = true;
    if (state_->thread.joinable()) state_->thread.join();
    return platform::narrow(state_->text);
}
