// tilvar_hive_maker: writes a registry hive file for the Wine tests, as a
// profile's NTUSER.DAT is one.
//
//   hive_maker save KEY FILE   saves HKEY_CURRENT_USER\KEY, with everything
//                              below it, to FILE (which must not exist)
//
// Exit code 0: saved, 1: refused (the reason on stderr), 2: bad command line.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int fail(const char* what, DWORD code) {
    std::fprintf(stderr, "hive_maker: %s failed with %lu\n", what, static_cast<unsigned long>(code));
    return 1;
}

bool enableBackupPrivilege() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    bool enabled = LookupPrivilegeValueW(nullptr, SE_BACKUP_NAME, &privileges.Privileges[0].Luid) &&
                   AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                   GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    return enabled;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4 || std::wstring(argv[1]) != L"save") {
        std::fprintf(stderr, "usage: hive_maker save KEY FILE\n");
        return 2;
    }
    if (!enableBackupPrivilege()) return fail("enabling SeBackupPrivilege", GetLastError());
    HKEY key = nullptr;
    if (const LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, argv[2], 0, KEY_READ, &key); status != ERROR_SUCCESS)
        return fail("RegOpenKeyExW", static_cast<DWORD>(status));
    const LSTATUS status = RegSaveKeyW(key, argv[3], nullptr);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? 0 : fail("RegSaveKeyW", static_cast<DWORD>(status));
}
