/*
 * Carries out file and folder operations through Win32 calls and reports failure by return value:
 * false, nullopt or a null pointer. Paths come in as narrow strings and are widened for the
 * system; names and contents go back as narrow strings. New content is written through the object
 * that create returns: any number of write calls, then one finish, which closes the file and sets
 * its attributes. Whole files are replaced by renaming, in copy and putBack.
 */
#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>

#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"

namespace platform::win32 {

namespace {

DWORD attributesOf(const std::string& path) { return GetFileAttributesW(widen(path).c_str()); }

// Strips trailing separators of both kinds but keeps the last remaining character: "a\b\/" becomes
// "a\b", while "\" stays as it is. Callers can then add exactly one separator of their own.
std::string withoutSeparator(std::string path) {
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

// Volume and file number: what stays the same however a path is spelt.
std::optional<std::tuple<DWORD, DWORD, DWORD>> folderIdentity(const std::string& folder) {
    // Access 0 is enough to ask for the file's information, and sharing everything avoids a clash
    // with programs that hold the folder open. Without FILE_FLAG_BACKUP_SEMANTICS a directory
    // cannot be opened at all.
    HANDLE opened = CreateFileW(widen(withoutSeparator(folder)).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // Tested before wrapping: Handle takes only null for empty and would pass INVALID_HANDLE_VALUE
    // to CloseHandle.
    if (opened == INVALID_HANDLE_VALUE) return std::nullopt;
    const Handle handle(opened);
    BY_HANDLE_FILE_INFORMATION information{};
    // The flag above opens ordinary files too, so the directory bit decides; a file has no
    // identity here.
    if (!GetFileInformationByHandle(handle.get(), &information) ||
        !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return std::tuple{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

// Search handles must go to FindClose, not CloseHandle, and are empty at INVALID_HANDLE_VALUE, so
// Handle cannot own them. Copying is barred because two owners would close the same search twice.
class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// Read-only, hidden or system files refuse to be overwritten or deleted;
// this clears what stands in the way.
void makePlain(const std::wstring& path) { SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL); }

class Win32OutputFile final : public OutputFile {
public:
    Win32OutputFile(std::wstring path, Handle file) : path_(std::move(path)), file_(std::move(file)) {}

    bool write(std::string_view bytes) override {
        while (!bytes.empty()) {
            // WriteFile counts in a DWORD, which a large size_t would overflow. In pieces of at
            // most 1 GiB, 2.5 GiB goes out as 1, 1 and 0.5.
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
            DWORD written = 0;
            // A successful call that wrote nothing counts as failure; otherwise the loop would
            // repeat forever with the same bytes.
            if (!WriteFile(file_.get(), bytes.data(), chunk, &written, nullptr) || written == 0) return false;
            bytes.remove_prefix(written);
        }
        return true;
    }

    bool finish(std::uint32_t attributes) override {
        // Ownership is released first, so the destructor does not close the handle again, and
        // closing here lets its result be reported. No write may follow.
        if (!CloseHandle(file_.release())) return false;
        return SetFileAttributesW(path_.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL) != FALSE;
    }

private:
    std::wstring path_;
    Handle file_;
};

class Win32FileTree final : public FileTree {
public:
    bool fileExists(const std::string& path) override {
        const DWORD attributes = attributesOf(path);
        // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so failure must be
        // ruled out before a bit is tested.
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    bool folderExists(const std::string& path) override {
        const DWORD attributes = attributesOf(path);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    std::optional<std::vector<Entry>> list(const std::string& folder) override {
        WIN32_FIND_DATAW found{};
        const FindHandle search(FindFirstFileW(widen(withoutSeparator(folder) + "\\*").c_str(), &found));
        if (search.get() == INVALID_HANDLE_VALUE) return std::nullopt;
        std::vector<Entry> entries;
        // FindFirstFileW has already filled in the first entry, hence the test at the end. A
        // folder that holds only "." and ".." gives an empty list, not nullopt.
        do {
            const std::wstring_view name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            entries.push_back({narrow(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
        } while (FindNextFileW(search.get(), &found));
        return entries;
    }

    bool createFolders(const std::string& folder) override {
        const std::string path = withoutSeparator(folder);
        if (folderExists(path)) return true;
        const auto slash = path.find_last_of("\\/");
        // A drive root or a share that is missing cannot be made.
        if (slash == std::string::npos || slash < 3) return false;
        // CreateDirectoryW makes one level only. With "C:\a" present, "C:\a\b\c" climbs to "C:\a",
        // then makes "b" and "c" on the way back.
        if (!createFolders(path.substr(0, slash))) return false;
        return CreateDirectoryW(widen(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
    }

    bool removeFolder(const std::string& folder) override {
        // RemoveDirectoryW takes only an empty folder, so the contents must be removed first.
        return RemoveDirectoryW(widen(withoutSeparator(folder)).c_str()) != FALSE;
    }

    bool removeFile(const std::string& path) override {
        const std::wstring wide = widen(path);
        // The result is not needed: if the file is missing, DeleteFileW fails as well and gives
        // the answer.
        makePlain(wide);
        return DeleteFileW(wide.c_str()) != FALSE;
    }

    std::unique_ptr<OutputFile> create(const std::string& path) override {
        std::wstring wide = widen(path);
        makePlain(wide);
        // CREATE_ALWAYS empties an existing file right here, before the first write. Others may
        // read the file while it is open, but not write to it.
        HANDLE file =
            CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return nullptr;
        return std::make_unique<Win32OutputFile>(std::move(wide), Handle(file));
    }

    std::optional<std::string> read(const std::string& path) override {
        HANDLE opened = CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened == INVALID_HANDLE_VALUE) return std::nullopt;
        const Handle file(opened);
        std::string bytes;
        char buffer[64 * 1024];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr)) return std::nullopt;
            // A successful read of zero bytes marks the end of the file, so an empty file gives an
            // empty string and nullopt is kept for errors.
            if (got == 0) return bytes;
            bytes.append(buffer, got);
        }
    }

    // Through a temporary file beside the target: the rename either replaces
    // the target whole or leaves it; it refuses a read-only target and a
    // running program, as an overwriting copy would.
    bool copy(const std::string& from, const std::string& to) override {
        static unsigned counter = 0;
        const std::wstring target = widen(to);
        // Windows refuses to rename over a read-only file, Wine does not:
        // asked first, the answer is the same on both.
        const DWORD targetAttributes = GetFileAttributesW(target.c_str());
        if (targetAttributes != INVALID_FILE_ATTRIBUTES && (targetAttributes & FILE_ATTRIBUTE_READONLY)) return false;
        // The first copy to "x.dll" in process 1234 goes through "x.dll.1234-1.tmp". Being in the
        // target's folder, it can be renamed without crossing volumes.
        const std::wstring temporary =
            target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + L".tmp";
        // TRUE makes the copy fail if the temporary name is already taken, rather than overwrite
        // that file.
        if (!CopyFileW(widen(from).c_str(), temporary.c_str(), TRUE)) return false;
        if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        // CopyFileW carries the source's attributes over, so a read-only source leaves a read-only
        // temporary file that DeleteFileW would refuse.
        makePlain(temporary);
        DeleteFileW(temporary.c_str());
        return false;
    }

    bool putBack(const std::string& kept, const std::string& target) override {
        const std::wstring wideTarget = widen(target);
        // Unlike copy, this replaces a read-only target too. On success the kept file is gone from
        // its old place; without MOVEFILE_COPY_ALLOWED it must lie on the target's volume.
        makePlain(wideTarget);
        return MoveFileExW(widen(kept).c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
               FALSE;
    }

    // A probe file that goes when its handle closes: the folder's access
    // rules and a read-only volume answer it as they would a real file.
    bool canCreateIn(const std::string& folder) override {
        static unsigned counter = 0;
        const std::wstring probe = widen(withoutSeparator(folder) + "\\~tilvar-" +
                                         std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) + ".tmp");
        // CREATE_NEW fails on a name already in use, so the probe cannot empty or delete an
        // existing file.
        HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        CloseHandle(file);
        return true;
    }

    bool sameFolder(const std::string& first, const std::string& second) override {
        const auto identity = folderIdentity(first);
        // Two folders that cannot be opened would compare equal as nullopt, so the first must have
        // an identity.
        return identity && identity == folderIdentity(second);
    }
};

}  // namespace

std::unique_ptr<FileTree> makeFileTree() { return std::make_unique<Win32FileTree>(); }

}  // namespace platform::win32
