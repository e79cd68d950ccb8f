/*
 * Attaches registry hive files under HKEY_USERS and detaches them again. Windows demands the
 * backup and restore privileges for both, so enablePrivileges has to succeed before load or
 * unload. It answers with false on failure, whereas the other methods throw a system error.
 */
#include "platform/hive_files.h"

#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_error.h"

namespace platform::win32 {

namespace {

bool enablePrivilege(HANDLE token, const wchar_t* name) {
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid)) return false;
    // A token without the privilege "succeeds" with ERROR_NOT_ALL_ASSIGNED.
    SetLastError(ERROR_SUCCESS);
    // FALSE leaves the token's other privileges as they are.
    if (!AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr)) return false;
    return GetLastError() == ERROR_SUCCESS;
}

class Win32HiveFiles : public HiveFiles {
public:
    bool enablePrivileges() override {
        Handle token;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.put())) return false;
        // The token handle closes on return, but the privileges stay enabled for the process.
        return enablePrivilege(token.get(), SE_BACKUP_NAME) && enablePrivilege(token.get(), SE_RESTORE_NAME);
    }

    std::string expandVariables(const std::string& text) override {
        const std::wstring wide = widen(text);
        std::wstring expanded(wide.size() + 64, L'\0');
        for (;;) {
            const DWORD needed = ExpandEnvironmentStringsW(wide.c_str(), expanded.data(),
                                                           static_cast<DWORD>(expanded.size()));
            if (needed == 0) throw systemError(GetLastError(), text);
            // The call returns the size it needs, terminator included. "%TEMP%" starts with 70
            // characters; if the result has 100, needed is 101, the buffer grows to that, and the
            // next round trims it to 100.
            if (needed <= expanded.size()) {
                expanded.resize(needed - 1);  // the count includes the terminator
                return narrow(expanded);
            }
            expanded.resize(needed);
        }
    }

    void load(const std::string& name, const std::string& file) override {
        // Registry calls return their error code directly, so GetLastError is not consulted. The
        // file stays in use by the system until unload.
        if (const LSTATUS status = RegLoadKeyW(HKEY_USERS, widen(name).c_str(), widen(file).c_str());
            status != ERROR_SUCCESS)
            throw systemError(static_cast<DWORD>(status), "Файл \"" + file + "\"");
    }

    void unload(const std::string& name) override {
        // Fails while a key inside the hive is still open, so callers must close theirs first.
        if (const LSTATUS status = RegUnLoadKeyW(HKEY_USERS, widen(name).c_str()); status != ERROR_SUCCESS)
            throw systemError(static_cast<DWORD>(status), "Раздел \"HKEY_USERS\\" + name + "\"");
    }
};

}  // namespace

std::unique_ptr<HiveFiles> makeHiveFiles() { return std::make_unique<Win32HiveFiles>(); }

}  // namespace platform::win32
