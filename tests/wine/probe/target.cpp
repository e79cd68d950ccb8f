/*
 * Lists and searches the windows of other processes, sends them messages under a time limit, and
 * holds memory inside their address space. Enumeration hands each Win32 callback a pointer to the
 * caller's local vector or search state, which works because EnumWindows and EnumChildWindows
 * return only after the last callback. Captions of top-level windows are read without a message,
 * while the text of descendants goes through textOf and so through ask. A RemoteBuffer must report
 * valid() before its address is put in a message or its contents are copied.
 */
#include "target.h"

#include <algorithm>

namespace probe {
namespace {

// The caller fills in the title: a top-level window's caption and a
// control's text are read differently.
Window describe(HWND hwnd, bool messageOnly) {
    Window w;
    w.hwnd = hwnd;
    GetWindowThreadProcessId(hwnd, &w.pid);
    w.className = classOf(hwnd);
    w.visible = IsWindowVisible(hwnd) != FALSE;
    w.messageOnly = messageOnly;
    return w;
}

// GetWindowText reads a foreign window's caption without sending to it, so
// a hung program cannot stall the probe.
std::wstring captionOf(HWND hwnd) {
    wchar_t title[512] = {};
    GetWindowTextW(hwnd, title, static_cast<int>(std::size(title)));
    return title;
}

BOOL CALLBACK collectTop(HWND hwnd, LPARAM list) {
    Window w = describe(hwnd, false);
    w.title = captionOf(hwnd);
    reinterpret_cast<std::vector<Window>*>(list)->push_back(std::move(w));
    return TRUE;
}

BOOL CALLBACK collectChild(HWND hwnd, LPARAM list) {
    Window w = describe(hwnd, false);
    w.title = textOf(hwnd);
    reinterpret_cast<std::vector<Window>*>(list)->push_back(std::move(w));
    return TRUE;
}

// Lives on findChild's stack for one enumeration. The class name is only referenced, so the
// caller's string must outlast the search.
struct ChildSearch {
    const std::wstring& className;
    int remaining;
    HWND found = nullptr;
};

BOOL CALLBACK matchChild(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<ChildSearch*>(param);
    if (!IsWindowVisible(hwnd) ||
        CompareStringOrdinal(classOf(hwnd).c_str(), -1, search->className.c_str(), -1, TRUE) !=
            CSTR_EQUAL)
        return TRUE;
    // With index 2, the first two matches see 2 and 1 and are passed over, and the third sees 0
    // and is taken. A negative index takes the first match.
    if (search->remaining-- > 0) return TRUE;
    search->found = hwnd;
    return FALSE;
}

}  // namespace

std::wstring classOf(HWND hwnd) {
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, static_cast<int>(std::size(name)));
    std::wstring result = name;
    // "x.y.z!Button" becomes "Button"; a name without '!' stays whole.
    if (auto bang = result.find(L'!'); bang != std::wstring::npos) result.erase(0, bang + 1);
    return result;
}

std::optional<LRESULT> ask(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    // Zero means the send failed or timed out. The window's own answer arrives in result, so an
    // answer of 0 is still returned as a value.
    if (!SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result))
        return std::nullopt;
    return static_cast<LRESULT>(result);
}

std::wstring textOf(HWND hwnd) {
    auto length = ask(hwnd, WM_GETTEXTLENGTH);
    if (!length || *length <= 0) return {};
    // One character more than the reported length, for the terminator WM_GETTEXT writes: a length
    // of 5 asks for 6.
    std::wstring text(static_cast<std::size_t>(*length) + 1, L'\0');
    auto copied = ask(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    // The text can change between the two messages, so the copied count decides, capped at the
    // first length. A time-out here gives an empty string.
    text.resize(std::min<std::size_t>(copied.value_or(0), static_cast<std::size_t>(*length)));
    return text;
}

std::vector<Window> topLevelWindows() {
    std::vector<Window> windows;
    EnumWindows(collectTop, reinterpret_cast<LPARAM>(&windows));
    // EnumWindows does not report message-only windows, so they are walked separately, each call
    // resuming after the previous handle.
    for (HWND hwnd = nullptr; (hwnd = FindWindowExW(HWND_MESSAGE, hwnd, nullptr, nullptr));) {
        Window w = describe(hwnd, true);
        w.title = captionOf(hwnd);
        windows.push_back(std::move(w));
    }
    return windows;
}

HWND findTopLevel(const std::wstring& title) {
    HWND hidden = nullptr;
    for (const Window& w : topLevelWindows()) {
        if (w.messageOnly || w.title != title) continue;
        if (w.visible) return w.hwnd;
        if (!hidden) hidden = w.hwnd;
    }
    return hidden;
}

std::vector<Window> descendants(HWND top) {
    std::vector<Window> windows;
    EnumChildWindows(top, collectChild, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

HWND findChild(HWND top, const std::wstring& className, int index) {
    ChildSearch search{className, index};
    EnumChildWindows(top, matchChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

RemoteBuffer::RemoteBuffer(HWND owner, std::size_t bytes) {
    DWORD pid = 0;
    GetWindowThreadProcessId(owner, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_)
        address_ = VirtualAllocEx(process_, nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

RemoteBuffer::~RemoteBuffer() {
    // MEM_RELEASE requires a size of 0, and the process handle must still be open here.
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
}

LPARAM RemoteBuffer::at(std::size_t offset) const {
    return reinterpret_cast<LPARAM>(static_cast<char*>(address_) + offset);
}

bool RemoteBuffer::write(const void* data, std::size_t bytes, std::size_t offset) {
    SIZE_T done = 0;
    return WriteProcessMemory(process_, reinterpret_cast<void*>(at(offset)), data, bytes, &done) &&
           done == bytes;
}

bool RemoteBuffer::read(void* data, std::size_t bytes, std::size_t offset) const {
    SIZE_T done = 0;
    return ReadProcessMemory(process_, reinterpret_cast<void*>(at(offset)), data, bytes, &done) &&
           done == bytes;
}

std::wstring RemoteBuffer::readString(std::size_t offset, std::size_t maxChars) const {
    std::wstring text(maxChars, L'\0');
    if (!read(text.data(), maxChars * sizeof(wchar_t), offset)) return {};
    // Cuts at the first NUL, or keeps all maxChars characters when there is none.
    text.resize(wcsnlen(text.c_str(), maxChars));
    return text;
}

}  // namespace probe
