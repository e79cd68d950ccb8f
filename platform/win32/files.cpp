/*
 * Answers questions about paths and removes or renames single files. An unclear answer in
 * fileExists is thrown as a system error, while folderExists, removeFile and renameFile just
 * return false. Network paths are told by their spelling, and the system is asked only about the
 * type of a lettered drive.
 */
#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/system_error.h"

#include <windows.h>

namespace platform::win32 {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

DWORD attributesOf(const std::string& path) { return GetFileAttributesW(widen(path).c_str()); }

// "\\?\" and "\\.\" lead to a local path or device, except "\\?\UNC\...".
bool isDevicePrefix(const std::string& path) {
    return path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) &&
           (path[2] == '?' || path[2] == '.') && isSeparator(path[3]);
}

// Expects a path that has passed isDevicePrefix, whose four characters are skipped: in
// "\\?\UNC\server" the letters stand at 4 to 6 and the separator at 7.
bool isUncDevicePath(const std::string& path) {
    return path.size() >= 8 && (path[4] == 'U' || path[4] == 'u') && (path[5] == 'N' || path[5] == 'n') &&
           (path[6] == 'C' || path[6] == 'c') && isSeparator(path[7]);
}

bool onRemoteDrive(const std::string& path) {
    // Without a drive letter this stays '\0', which fails the range test below and counts as not
    // remote.
    const char letter = path.size() >= 2 && path[1] == ':' ? path[0] : '\0';
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return false;
    // The drive's root is answered from the drive table, without asking the network.
    const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
    return GetDriveTypeW(root) == DRIVE_REMOTE;
}

class Win32Files : public Files {
public:
    bool fileExists(const std::string& path) override {
        const DWORD attributes = attributesOf(path);
        if (attributes != INVALID_FILE_ATTRIBUTES) return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
        const DWORD error = GetLastError();
        // Only these two codes prove the file absent. Others, such as a denied access, must not
        // pass for "no file".
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
        throw systemError(error, path);
    }

    bool folderExists(const std::string& path) override {
        const DWORD attributes = attributesOf(path);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    bool isNetworkPath(const std::string& path) override {
        // Must come before the next test, since a device prefix also begins with two separators.
        // "\\?\Z:\x" is judged as "Z:\x".
        if (isDevicePrefix(path)) return isUncDevicePath(path) || onRemoteDrive(path.substr(4));
        if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) return true;
        return onRemoteDrive(path);
    }

    bool removeFile(const std::string& path) override { return DeleteFileW(widen(path).c_str()) != FALSE; }

    // A move to another volume is done as a copy followed by a delete.
    bool renameFile(const std::string& from, const std::string& to) override {
        // No MOVEFILE_REPLACE_EXISTING: the caller removes the target first.
        return MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_COPY_ALLOWED) != FALSE;
    }

    std::string executablePath() override {
        std::wstring buffer(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
            if (length == 0) return {};
            // A cut-off path fills the whole buffer.
            if (length < buffer.size()) return narrow(std::wstring_view(buffer.data(), length));
            // The buffer grows from 260 to 520, then 1040 characters and so on until the path fits
            // with room to spare.
            buffer.resize(buffer.size() * 2);
        }
    }
};

}  // namespace

std::unique_ptr<Files> makeFiles() { return std::make_unique<Win32Files>(); }

}  // namespace platform::win32
