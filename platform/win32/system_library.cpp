/*
 * Loads libraries by their full path in the system folder, so that a file of the same name
 * elsewhere is not picked up, and finds functions in them. Failures throw, so callers need not
 * test for null. Libraries stay loaded, which keeps the returned addresses valid.
 */
#include "platform/win32/system_library.h"

#include <string>

#include "platform/text.h"
#include "platform/win32/system_error.h"

namespace platform::win32 {

HMODULE systemLibrary(const wchar_t* file) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) throw systemError(GetLastError(), narrow(file));
    const std::wstring path = std::wstring(folder, length) + L"\\" + file;
    // The library's own imports are looked for beside it, in the system folder.
    const HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library) throw systemError(GetLastError(), narrow(file));
    return library;
}

FARPROC systemProcedure(const wchar_t* file, const char* name) {
    const FARPROC procedure = GetProcAddress(systemLibrary(file), name);
    if (!procedure) throw systemError(GetLastError(), narrow(file) + ": " + name);
    return procedure;
}

}  // namespace platform::win32
