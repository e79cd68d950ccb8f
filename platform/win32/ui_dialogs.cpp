/*
 * Shows the system's message boxes, file dialogs and folder browser and hands their answers back
 * as a bool or a narrow string. Each dialog blocks its caller inside a ModalScope on the loop, and
 * the scope is ended before the answer is used. An empty string stands for no choice, whether the
 * user cancelled or the dialog failed. Shell, COM and common-dialog functions are looked up at
 * first use and kept in function-local statics, so later dialogs skip the lookup.
 */
#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include <vector>

#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/system_library.h"
#include "platform/win32/ui_form_peer.h"

namespace platform::win32 {

namespace {

using peers::FormPeer;

// Counts the terminating NUL. It lies far above MAX_PATH, so long paths fit too.
constexpr std::size_t kFileBufferChars = 32 * 1024;

// "Images|*.ib|All|*.*" as the NUL-separated pairs the dialogs read.
std::wstring filterPairs(const std::string& filter) {
    std::wstring pairs = widen(filter);
    for (wchar_t& c : pairs)
        if (c == L'|') c = L'\0';
    // The list ends at an empty string: "Images|*.ib" becomes Images, NUL, *.ib, NUL, NUL. The
    // first NUL ends the last pattern, the second ends the list.
    pairs.append(2, L'\0');
    return pairs;
}

// The pointer leads into the caller's string, which has to outlive the dialog that reads it.
const wchar_t* orNull(const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); }

// The shell's item lists are freed by the shell.
struct ItemList {
    // Owned by this object; null when there is no list to free.
    PIDLIST_ABSOLUTE items = nullptr;
    ItemList() = default;
    explicit ItemList(PIDLIST_ABSOLUTE owned) : items(owned) {}
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;
    ~ItemList() {
        static const auto free = systemFunction<decltype(ILFree)>(L"shell32.dll", "ILFree");
        if (items) free(items);
    }
};

// The folder browser wants COM on its thread for the time it is up. COM's
// libraries load then, not when the program starts.
class ComScope {
public:
    ComScope() {
        static const auto initialize = systemFunction<decltype(CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
        // S_FALSE, for a thread that already had COM, counts as success and needs its
        // CoUninitialize as well. A failed call must not be balanced, hence the flag.
        initialized_ = SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED));
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        static const auto uninitialize = systemFunction<decltype(CoUninitialize)>(L"ole32.dll", "CoUninitialize");
        if (initialized_) uninitialize();
    }

private:
    bool initialized_ = false;
};

// The root of the drive the process stands on, "C:\".
std::wstring currentDriveRoot() {
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
    // A buffer that is too small yields the needed length, a failure yields 0, and both are turned
    // away. "C:\Work" gives "C:\", while a network path has no colon in second place and gives an
    // empty string.
    if (length >= 2 && length < MAX_PATH && folder[1] == L':') return std::wstring(folder, 2) + L"\\";
    return {};
}

// Puts the browser's cursor on the starting folder once its tree is there.
int CALLBACK browseStarted(HWND dialog, UINT message, LPARAM, LPARAM start) {
    // TRUE says that start is a path and not an item list. It points into chooseFolder's local
    // string, which lives until the browser has closed.
    if (message == BFFM_INITIALIZED && start) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, start);
    return 0;
}

// The title heads the message boxes only; the file dialogs keep the system's own.
class NativeDialogs final : public ui::Dialogs {
public:
    NativeDialogs(Win32Loop& loop, const std::string& title) : loop_(loop), title_(widen(title)) {}

    void message(const std::string& text) override { box(text, MB_OK); }
    bool question(const std::string& text) override {
        // A box that could not be shown answers 0, which counts as no.
        return box(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    void error(const std::string& text) override { box(text, MB_OK | MB_ICONERROR); }
    std::string saveFile(ui::FileDialogState& state) override { return fileDialog(state, true); }
    std::string openFile(ui::FileDialogState& state) override { return fileDialog(state, false); }

    std::string chooseFolder(const std::string& prompt, const std::string& start) override {
        static const auto specialFolder =
            systemFunction<decltype(SHGetSpecialFolderLocation)>(L"shell32.dll", "SHGetSpecialFolderLocation");
        static const auto browse = systemFunction<decltype(SHBrowseForFolderW)>(L"shell32.dll", "SHBrowseForFolderW");
        static const auto pathOf = systemFunction<decltype(SHGetPathFromIDListW)>(L"shell32.dll", "SHGetPathFromIDListW");
        // Declared before the item lists so that it is destroyed after them: they are freed while
        // COM is still up.
        const ComScope com;
        ItemList drives;
        // Without the list of drives the browser starts at the desktop.
        if (FAILED(specialFolder(nullptr, CSIDL_DRIVES, &drives.items))) drives.items = nullptr;
        const std::wstring title = widen(prompt);
        // If the drive root is empty too, orNull passes null and browseStarted leaves the
        // selection alone.
        const std::wstring first = start.empty() ? currentDriveRoot() : widen(start);
        // The browser writes the folder's display name here and expects room for MAX_PATH
        // characters. The result is taken from the item list instead.
        wchar_t shown[MAX_PATH] = {};

        BROWSEINFOW info{};
        info.hwndOwner = owner();
        info.pidlRoot = drives.items;
        info.pszDisplayName = shown;
        info.lpszTitle = title.c_str();
        info.ulFlags = BIF_RETURNONLYFSDIRS;
        info.lpfn = browseStarted;
        info.lParam = reinterpret_cast<LPARAM>(orNull(first));
        const Win32Loop::ModalScope scope(loop_);
        const ItemList chosen(browse(&info));
        scope.end();
        wchar_t path[MAX_PATH] = {};
        // An item without a file system path ends like a cancelled dialog.
        if (!chosen.items || !pathOf(chosen.items, path)) return {};
        return narrow(path);
    }

private:
    // The active form if it takes input, else the main form.
    static HWND owner() {
        // The active form is disabled while another modal window stands over it, and then it
        // cannot own a new one. With no form at all the dialog has no owner.
        const FormPeer* active = FormPeer::containing(GetActiveWindow());
        if (active && IsWindowEnabled(active->hwnd())) return active->hwnd();
        const FormPeer* main = FormPeer::mainForm();
        return main ? main->hwnd() : nullptr;
    }

    int box(const std::string& text, UINT flags) {
        const Win32Loop::ModalScope scope(loop_);
        const int answer = MessageBoxW(owner(), widen(text).c_str(), title_.c_str(), flags);
        scope.end();
        return answer;
    }

    std::string fileDialog(ui::FileDialogState& state, bool save) {
        const std::wstring filter = filterPairs(state.filter);
        const std::wstring initialDir = widen(state.initialDir);
        const std::wstring defaultExt = widen(state.defaultExt);
        std::vector<wchar_t> file(kFileBufferChars, L'\0');
        const std::wstring name = widen(state.fileName);
        // copy adds no terminator. Stopping one short of the end leaves the last NUL of the zeroed
        // buffer in place, so an overlong name is cut but still ends.
        name.copy(file.data(), file.size() - 1);

        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = owner();
        // The test is on the original text, because filterPairs never returns an empty string: it
        // has at least its two NULs.
        dialog.lpstrFilter = state.filter.empty() ? nullptr : filter.c_str();
        // Filter indexes count from one, so this is the first pair.
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = file.data();
        dialog.nMaxFile = static_cast<DWORD>(file.size());
        dialog.lpstrInitialDir = orNull(initialDir);
        dialog.lpstrDefExt = orNull(defaultExt);
        // No title of our own: the system's "Save As" / "Open" says what the dialog is for.
        dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER |
                       (save || !state.fileMustExist ? 0 : OFN_FILEMUSTEXIST);

        static const auto saveName = systemFunction<decltype(GetSaveFileNameW)>(L"comdlg32.dll", "GetSaveFileNameW");
        static const auto openName = systemFunction<decltype(GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
        const Win32Loop::ModalScope scope(loop_);
        const BOOL chosen = save ? saveName(&dialog) : openName(&dialog);
        scope.end();
        if (!chosen) return {};
        // Kept in the state only after a choice, so a dialog opened later with the same state
        // starts from this file. Cancelling leaves the earlier name.
        state.fileName = narrow(file.data());
        return state.fileName;
    }

    Win32Loop& loop_;
    std::wstring title_;
};

}  // namespace

std::unique_ptr<ui::Dialogs> makeDialogs(Win32Loop& loop, const std::string& applicationTitle) {
    return std::make_unique<NativeDialogs>(loop, applicationTitle);
}

}  // namespace platform::win32
