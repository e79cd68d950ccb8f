// tilvar_probe: reads another process's windows for the Wine tests.
//
//   probe wait TITLE SECONDS          handle of the visible top-level window TITLE
//   probe wait-gone TITLE SECONDS     until no top-level window is titled TITLE
//   probe rows TITLE CLASS [N]        rows of the N-th visible child of CLASS
//   probe text TITLE CLASS [N]        its text (status bar: part 0)
//   probe texts TITLE CLASS           text of every visible child of CLASS
//   probe current TITLE CLASS [N]     index of its current row, -1 for none
//   probe focused TITLE               class, a tab and the text of the control
//                                     that has the keyboard focus in the
//                                     window's thread
//   probe checks TITLE                "1" or "0", a tab and the caption of
//                                     each visible check box
//   probe message TITLE SECONDS       text of the message box titled TITLE,
//                                     once one shows
//   probe row-rect TITLE CLASS N ROW  screen rectangle of a list box row, WxH+X+Y
//   probe rect TITLE CLASS [N]        screen rectangle of the N-th visible child, WxH+X+Y
//   probe close TITLE                 posts WM_CLOSE
//   probe quit-window PID|* PREFIX    posts WM_QUIT to the process's windows
//                                     whose class starts with PREFIX
//   probe pid TITLE                   process id of the window
//   probe children TITLE              class, id, visible, rect, text of each child
//   probe windows                     every top-level and message-only window
//   probe whoami                      name of the account running the probe
//
// Output is UTF-8, one item a line. Exit code 0: found, 1: not found or
// unreadable, 2: bad command line.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "target.h"

namespace {

using probe::ask;

void writeUtf8(DWORD stream, const std::wstring& line) {
    std::wstring text = line + L"\n";
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                    0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), bytes,
                        nullptr, nullptr);
    // WriteFile passes the bytes through untouched, whatever the console's code page.
    DWORD written = 0;
    WriteFile(GetStdHandle(stream), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

void say(const std::wstring& line) { writeUtf8(STD_OUTPUT_HANDLE, line); }

int fail(const std::wstring& why) {
    writeUtf8(STD_ERROR_HANDLE, L"probe: " + why);
    return 1;
}

struct UsageError {};

class Args {
public:
    Args(int argc, wchar_t** argv) : items_(argv + 1, argv + argc) {}
    std::size_t size() const { return items_.size(); }
    const std::wstring& at(std::size_t i) const {
        if (i >= items_.size()) throw UsageError{};
        return items_[i];
    }
    int number(std::size_t i, int fallback) const {
        if (i >= items_.size()) return fallback;
        wchar_t* end = nullptr;
        long value = std::wcstol(items_[i].c_str(), &end, 10);
        if (*end != L'\0' || value < 0) throw UsageError{};
        return static_cast<int>(value);
    }
    double seconds(std::size_t i) const {
        wchar_t* end = nullptr;
        double value = std::wcstod(at(i).c_str(), &end);
        if (*end != L'\0' || value < 0) throw UsageError{};
        return value;
    }

private:
    std::vector<std::wstring> items_;
};

bool sameClass(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

std::wstring hex(const void* value) {
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(value)));
    return text;
}

// Polls until the condition holds or the time is up.
template <typename Condition>
bool waitFor(double seconds, Condition condition) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    for (;;) {
        if (condition()) return true;
        if (GetTickCount64() >= deadline) return false;
        Sleep(100);
    }
}

// Items of a list-like control whose text messages the system marshals.
bool listRows(HWND control, UINT countMsg, UINT lengthMsg, UINT textMsg,
              std::vector<std::wstring>& rows) {
    auto count = ask(control, countMsg);
    if (!count || *count < 0) return false;
    for (LRESULT i = 0; i < *count; ++i) {
        auto length = ask(control, lengthMsg, static_cast<WPARAM>(i));
        if (!length || *length < 0) return false;
        std::wstring text(static_cast<std::size_t>(*length) + 1, L'\0');
        auto copied = ask(control, textMsg, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        if (!copied || *copied < 0) return false;
        text.resize(static_cast<std::size_t>(*copied));
        rows.push_back(std::move(text));
    }
    return true;
}

constexpr std::size_t kRemoteChars = 4096;

bool statusPart(HWND bar, int part, probe::RemoteBuffer& buffer, std::wstring& text) {
    auto length = ask(bar, SB_GETTEXTLENGTHW, static_cast<WPARAM>(part));
    if (!length) return false;
    std::size_t chars = LOWORD(*length);
    if (chars >= kRemoteChars) return false;
    if (!ask(bar, SB_GETTEXTW, static_cast<WPARAM>(part), buffer.at())) return false;
    text = buffer.readString(0, chars + 1);
    return true;
}

bool statusRows(HWND bar, std::vector<std::wstring>& rows) {
    probe::RemoteBuffer buffer(bar, kRemoteChars * sizeof(wchar_t));
    auto parts = ask(bar, SB_GETPARTS);
    if (!buffer.valid() || !parts) return false;
    for (int part = 0; part < static_cast<int>(*parts); ++part) {
        std::wstring text;
        if (!statusPart(bar, part, buffer, text)) return false;
        rows.push_back(std::move(text));
    }
    return true;
}

// A report grid's rows, its cells joined by tabs.
bool gridRows(HWND grid, std::vector<std::wstring>& rows) {
    auto count = ask(grid, LVM_GETITEMCOUNT);
    auto header = ask(grid, LVM_GETHEADER);
    if (!count || !header) return false;
    int columns = 1;
    if (*header) {
        auto counted = ask(reinterpret_cast<HWND>(*header), HDM_GETITEMCOUNT);
        columns = std::max(1, static_cast<int>(counted.value_or(1)));
    }
    probe::RemoteBuffer buffer(grid, sizeof(LVITEMW) + kRemoteChars * sizeof(wchar_t));
    if (!buffer.valid()) return false;
    for (LRESULT row = 0; row < *count; ++row) {
        std::wstring line;
        for (int column = 0; column < columns; ++column) {
            LVITEMW item{};
            item.iSubItem = column;
            item.pszText = reinterpret_cast<LPWSTR>(buffer.at(sizeof(LVITEMW)));
            item.cchTextMax = static_cast<int>(kRemoteChars);
            if (!buffer.write(&item, sizeof item)) return false;
            auto copied = ask(grid, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), buffer.at());
            if (!copied) return false;
            if (column) line += L'\t';
            line += buffer.readString(sizeof(LVITEMW), static_cast<std::size_t>(*copied) + 1);
        }
        rows.push_back(std::move(line));
    }
    return true;
}

HWND requireTop(const std::wstring& title) {
    HWND top = probe::findTopLevel(title);
    if (!top) fail(L"no top-level window titled \"" + title + L"\"");
    return top;
}

HWND requireChild(const Args& args) {
    HWND top = requireTop(args.at(1));
    if (!top) return nullptr;
    const std::wstring& className = args.at(2);
    int index = args.number(3, 0);
    HWND child = probe::findChild(top, className, index);
    if (!child)
        fail(L"window \"" + args.at(1) + L"\" has no visible " + className + L" #" +
             std::to_wstring(index));
    return child;
}

int cmdWait(const Args& args) {
    const std::wstring& title = args.at(1);
    HWND found = nullptr;
    bool ok = waitFor(args.seconds(2), [&] {
        found = probe::findTopLevel(title);
        return found && IsWindowVisible(found);
    });
    if (!ok) return fail(L"no visible window titled \"" + title + L"\" after " + args.at(2) + L" s");
    say(hex(found));
    return 0;
}

int cmdWaitGone(const Args& args) {
    const std::wstring& title = args.at(1);
    if (!waitFor(args.seconds(2), [&] { return probe::findTopLevel(title) == nullptr; }))
        return fail(L"window \"" + title + L"\" still there after " + args.at(2) + L" s");
    return 0;
}

int cmdRows(const Args& args) {
    HWND control = requireChild(args);
    if (!control) return 1;
    const std::wstring className = probe::classOf(control);
    std::vector<std::wstring> rows;
    bool ok = false;
    if (sameClass(className, L"ListBox")) {
        LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
        if ((style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) && !(style & LBS_HASSTRINGS))
            return fail(L"the owner-drawn ListBox keeps no strings to read");
        ok = listRows(control, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT, rows);
    } else if (sameClass(className, L"ComboBox")) {
        ok = listRows(control, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT, rows);
    } else if (sameClass(className, STATUSCLASSNAMEW)) {
        ok = statusRows(control, rows);
    } else if (sameClass(className, WC_LISTVIEWW)) {
        ok = gridRows(control, rows);
    } else {
        return fail(L"rows of a " + className + L" are not readable");
    }
    if (!ok) return fail(L"reading the rows of the " + className + L" failed");
    for (const std::wstring& row : rows) say(row);
    return 0;
}

int cmdText(const Args& args) {
    HWND control = requireChild(args);
    if (!control) return 1;
    std::wstring text;
    if (sameClass(probe::classOf(control), STATUSCLASSNAMEW)) {
        probe::RemoteBuffer buffer(control, kRemoteChars * sizeof(wchar_t));
        if (!buffer.valid() || !statusPart(control, 0, buffer, text))
            return fail(L"reading the status bar failed");
    } else {
        text = probe::textOf(control);
    }
    say(text);
    return 0;
}

// What xdotool typed lands in the focused control; the tests read it back.
int cmdFocused(const Args& args) {
    HWND top = requireTop(args.at(1));
    if (!top) return 1;
    GUITHREADINFO info{sizeof(GUITHREADINFO)};
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info) || !info.hwndFocus)
        return fail(L"no control has the focus in \"" + args.at(1) + L"\"");
    say(probe::classOf(info.hwndFocus) + L"\t" + probe::textOf(info.hwndFocus));
    return 0;
}

int cmdTexts(const Args& args) {
    HWND top = requireTop(args.at(1));
    if (!top) return 1;
    int found = 0;
    for (const probe::Window& w : probe::descendants(top)) {
        if (!w.visible || !sameClass(w.className, args.at(2))) continue;
        say(w.title);
        ++found;
    }
    return found ? 0 : fail(L"no visible " + args.at(2) + L" in \"" + args.at(1) + L"\"");
}

int cmdCurrent(const Args& args) {
    HWND control = requireChild(args);
    if (!control) return 1;
    const std::wstring className = probe::classOf(control);
    std::optional<LRESULT> index;
    if (sameClass(className, L"ListBox"))
        index = ask(control, LB_GETCURSEL);
    else if (sameClass(className, L"ComboBox"))
        index = ask(control, CB_GETCURSEL);
    else if (sameClass(className, WC_LISTVIEWW))
        index = ask(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
    else
        return fail(L"a " + className + L" has no current row");
    if (!index) return fail(L"the " + className + L" did not answer");
    say(std::to_wstring(*index < 0 ? -1 : *index));
    return 0;
}

int cmdChecks(const Args& args) {
    HWND top = requireTop(args.at(1));
    if (!top) return 1;
    int found = 0;
    for (const probe::Window& w : probe::descendants(top)) {
        const LONG_PTR type = GetWindowLongPtrW(w.hwnd, GWL_STYLE) & BS_TYPEMASK;
        if (!w.visible || !sameClass(w.className, L"Button") || (type != BS_CHECKBOX && type != BS_AUTOCHECKBOX))
            continue;
        const auto state = ask(w.hwnd, BM_GETCHECK);
        if (!state) return fail(L"the check box \"" + w.title + L"\" did not answer");
        say(std::wstring(*state == BST_CHECKED ? L"1" : L"0") + L"\t" + w.title);
        ++found;
    }
    return found ? 0 : fail(L"no visible check box in \"" + args.at(1) + L"\"");
}

// A message box is a dialog of the system's class whose text is the static
// control with the id -1; the program's own windows may share its title.
int cmdMessage(const Args& args) {
    const std::wstring& title = args.at(1);
    HWND text = nullptr;
    const bool shown = waitFor(args.seconds(2), [&] {
        for (const probe::Window& w : probe::topLevelWindows())
            if (w.visible && w.title == title && w.className == L"#32770" &&
                (text = GetDlgItem(w.hwnd, 0xFFFF)) != nullptr)
                return true;
        return false;
    });
    if (!shown) return fail(L"no message box titled \"" + title + L"\" after " + args.at(2) + L" s");
    say(probe::textOf(text));
    return 0;
}

// The screen rectangle of one row of a list box, for looking at its pixels.
int cmdRowRect(const Args& args) {
    if (args.size() < 5) return fail(L"usage: probe row-rect TITLE CLASS N ROW");
    HWND control = requireChild(args);
    if (!control) return 1;
    RECT row{};
    const int index = std::stoi(args.at(4));
    if (SendMessageW(control, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row)) == LB_ERR)
        return fail(L"no such row");
    MapWindowPoints(control, HWND_DESKTOP, reinterpret_cast<POINT*>(&row), 2);
    say(std::to_wstring(row.right - row.left) + L"x" + std::to_wstring(row.bottom - row.top) + L"+" +
        std::to_wstring(row.left) + L"+" + std::to_wstring(row.top));
    return 0;
}

int cmdRect(const Args& args) {
    HWND control = requireChild(args);
    if (!control) return 1;
    RECT r{};
    GetWindowRect(control, &r);
    say(std::to_wstring(r.right - r.left) + L"x" + std::to_wstring(r.bottom - r.top) + L"+" +
        std::to_wstring(r.left) + L"+" + std::to_wstring(r.top));
    return 0;
}

int cmdClose(const Args& args) {
    HWND top = requireTop(args.at(1));
    if (!top) return 1;
    return PostMessageW(top, WM_CLOSE, 0, 0) ? 0 : fail(L"posting WM_CLOSE failed");
}

int cmdQuitWindow(const Args& args) {
    const std::wstring& pidText = args.at(1);
    const std::wstring& prefix = args.at(2);
    DWORD pid = pidText == L"*" ? 0 : static_cast<DWORD>(args.number(1, 0));
    int posted = 0;
    for (const probe::Window& w : probe::topLevelWindows()) {
        if ((pid && w.pid != pid) || w.className.size() < prefix.size() ||
            !sameClass(w.className.substr(0, prefix.size()), prefix))
            continue;
        if (PostMessageW(w.hwnd, WM_QUIT, 0, 0)) {
            say(hex(w.hwnd) + L" " + std::to_wstring(w.pid) + L" " + w.className);
            ++posted;
        }
    }
    return posted ? 0 : fail(L"no window of class " + prefix + L"* in process " + pidText);
}

int cmdPid(const Args& args) {
    HWND top = requireTop(args.at(1));
    if (!top) return 1;
    DWORD pid = 0;
    GetWindowThreadProcessId(top, &pid);
    say(std::to_wstring(pid));
    return 0;
}

std::wstring describeRect(HWND child, HWND top) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(HWND_DESKTOP, top, reinterpret_cast<POINT*>(&r), 2);
    return std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," +
           std::to_wstring(r.right - r.left) + L"x" + std::to_wstring(r.bottom - r.top);
}

int cmdChildren(const Args& args) {
    HWND top = requireTop(args.at(1));
    if (!top) return 1;
    for (const probe::Window& w : probe::descendants(top)) {
        say(w.className + L"\t" + std::to_wstring(GetDlgCtrlID(w.hwnd)) + L"\t" +
            (w.visible ? L"visible" : L"hidden") + L"\t" + describeRect(w.hwnd, top) + L"\t" +
            w.title);
    }
    return 0;
}

int cmdWindows() {
    for (const probe::Window& w : probe::topLevelWindows()) {
        say(hex(w.hwnd) + L"\t" + std::to_wstring(w.pid) + L"\t" + w.className + L"\t" +
            (w.messageOnly ? L"message-only" : w.visible ? L"visible" : L"hidden") + L"\t" +
            w.title);
    }
    return 0;
}

int cmdWhoami() {
    wchar_t name[257] = {};
    DWORD size = static_cast<DWORD>(std::size(name));
    if (!GetUserNameW(name, &size)) return fail(L"GetUserNameW failed");
    say(name);
    return 0;
}

int run(const Args& args) {
    const std::wstring& command = args.at(0);
    if (command == L"wait") return cmdWait(args);
    if (command == L"wait-gone") return cmdWaitGone(args);
    if (command == L"rows") return cmdRows(args);
    if (command == L"text") return cmdText(args);
    if (command == L"texts") return cmdTexts(args);
    if (command == L"focused") return cmdFocused(args);
    if (command == L"current") return cmdCurrent(args);
    if (command == L"checks") return cmdChecks(args);
    if (command == L"message") return cmdMessage(args);
    if (command == L"close") return cmdClose(args);
    if (command == L"row-rect") return cmdRowRect(args);
    if (command == L"rect") return cmdRect(args);
    if (command == L"quit-window") return cmdQuitWindow(args);
    if (command == L"pid") return cmdPid(args);
    if (command == L"children") return cmdChildren(args);
    if (command == L"windows") return cmdWindows();
    if (command == L"whoami") return cmdWhoami();
    throw UsageError{};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        return run(Args(argc, argv));
    } catch (const UsageError&) {
        writeUtf8(STD_ERROR_HANDLE,
                  L"usage: probe wait|wait-gone|message TITLE SECONDS | rows|text|current TITLE CLASS [N] | "
                  L"texts TITLE CLASS | checks|close|pid|children|focused TITLE | quit-window PID|* CLASSPREFIX | "
                  L"windows | whoami");
        return 2;
    }
}
