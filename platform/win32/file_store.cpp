/*
 * Reads whole files, and replaces them so that the target changes only at the last step. A
 * replacement opens its own temporary file, takes any number of writes and is then committed,
 * which flushes, closes and renames it over the target; destroyed without a commit, it deletes the
 * temporary file instead. A missing file reads as no value, while other read errors are thrown.
 */
#include <algorithm>
#include <cstdint>

#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_error.h"

namespace platform::win32 {

namespace {

// A null handle for "no file", as the other kernel objects have.
Handle openFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
    // Callers read GetLastError after a null result, so no other system call may come in between.
    const HANDLE file = CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return Handle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

// The bytes go to "<target>.<pid>-<n>.tmp" in the target's own folder, so
// the final rename never crosses volumes.
class FileReplacement final : public Replacement {
public:
    explicit FileReplacement(const std::string& target) : target_(widen(target)) {
        // Renaming over a read-only file succeeds on some systems (Wine), and
        // drops the mark with the old file; it is refused as Windows refuses it.
        const DWORD attributes = GetFileAttributesW(target_.c_str());
        // A target that does not exist yet has no attributes and passes.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            throw systemError(ERROR_ACCESS_DENIED, target);
        // Shared by all replacements of the process, so two in turn on one target get the endings
        // -1 and -2.
        static unsigned counter = 0;
        for (;;) {
            temporary_ = target_ + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) +
                         L".tmp";
            // CREATE_NEW refuses a name that is already there, such as one left by an earlier
            // process with the same id; the loop then tries the next number.
            file_ = openFile(temporary_, GENERIC_WRITE, 0, CREATE_NEW);
            if (file_) return;
            if (GetLastError() != ERROR_FILE_EXISTS) throw systemError(GetLastError(), narrow(temporary_));
        }
    }

    ~FileReplacement() override {
        if (committed_) return;
        // The file was opened without sharing, so it cannot be deleted until this handle is
        // closed.
        file_.reset();
        DeleteFileW(temporary_.c_str());
    }

    void write(std::string_view bytes) override {
        while (!bytes.empty()) {
            // Keeps the count within a DWORD: 2.5 MiB go as 1, 1 and 0.5 MiB if each write is
            // complete.
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
            DWORD written = 0;
            if (!WriteFile(file_.get(), bytes.data(), chunk, &written, nullptr))
                throw systemError(GetLastError(), narrow(temporary_));
            bytes.remove_prefix(written);
        }
    }

    void commit() override {
        // Flushed before the rename, so that the target's name does not pass to data still waiting
        // in the cache.
        if (!FlushFileBuffers(file_.get())) throw systemError(GetLastError(), narrow(temporary_));
        // The open handle shares nothing and would block the rename.
        file_.reset();
        if (!MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw systemError(GetLastError(), narrow(target_));
        // Set only after the rename: a throw before this leaves the old target in place and the
        // temporary file to the destructor.
        committed_ = true;
    }

private:
    std::wstring target_, temporary_;
    Handle file_;
    bool committed_ = false;
};

class Win32FileStore final : public FileStore {
public:
    std::optional<std::string> read(const std::string& path) override {
        // Full sharing lets others write, rename or delete the file during the read, so its size
        // may change after it is taken.
        const Handle file =
            openFile(widen(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
        if (!file) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
            throw systemError(error, path);
        }
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(file.get(), &size)) throw systemError(GetLastError(), path);
        // Above 2147483647 bytes the file is refused, which also keeps the count passed to
        // ReadFile within a DWORD.
        if (size.QuadPart > INT32_MAX) throw systemError(ERROR_FILE_TOO_LARGE, path);
        std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
        std::size_t done = 0;
        while (done < bytes.size()) {
            DWORD got = 0;
            if (!ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr))
                throw systemError(GetLastError(), path);
            if (got == 0) break;  // cut short meanwhile
            done += got;
        }
        // Drops the unread tail: if 100 bytes were expected and 60 came, 60 are returned.
        bytes.resize(done);
        return bytes;
    }

    std::unique_ptr<Replacement> replace(const std::string& path) override {
        return std::make_unique<FileReplacement>(path);
    }
};

}  // namespace

std::unique_ptr<FileStore> makeFileStore() { return std::make_unique<Win32FileStore>(); }

}  // namespace platform::win32
