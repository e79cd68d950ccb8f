#include <algorithm>

#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"

namespace platform::win32 {

namespace {

// Read-only, hidden or system files refuse to be overwritten or deleted;
// this clears what stands in the way.
void makePlain(const std::wstring& path) { SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL); }

class Win32FileWriter final : public FileWriter {
public:
    Win32FileWriter(std::wstring path, Handle file) : path_(std::move(path)), file_(std::move(file)) {}

    bool write(std::string_view bytes) override {
        while (!bytes.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
            DWORD written = 0;
            if (!WriteFile(file_.get(), bytes.data(), chunk, &written, nullptr) || written == 0) return false;
            bytes.remove_prefix(written);
        }
        return true;
    }

    bool finish(std::uint32_t attributes) override {
        if (!CloseHandle(file_.release())) return false;
        return SetFileAttributesW(path_.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL) != FALSE;
    }

private:
    std::wstring path_;
    Handle file_;
};

class Win32UpdateFiles final : public UpdateFiles {
public:
    std::unique_ptr<FileWriter> create(const std::string& path) override {
        const std::wstring wide = widen(path);
        makePlain(wide);
        const HANDLE file =
            CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return nullptr;
        return std::make_unique<Win32FileWriter>(wide, Handle(file));
    }

    bool exists(const std::string& path) override {
        const DWORD attributes = GetFileAttributesW(widen(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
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
        const std::wstring temporary =
            target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) + L".tmp";
        if (!CopyFileW(widen(from).c_str(), temporary.c_str(), TRUE)) return false;
        if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        makePlain(temporary);
        DeleteFileW(temporary.c_str());
        return false;
    }

    bool putBack(const std::string& kept, const std::string& target) override {
        const std::wstring wideTarget = widen(target);
        makePlain(wideTarget);
        return MoveFileExW(widen(kept).c_str(), wideTarget.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) !=
               FALSE;
    }

    bool remove(const std::string& path) override {
        const std::wstring wide = widen(path);
        makePlain(wide);
        return DeleteFileW(wide.c_str()) != FALSE;
    }
};

}  // namespace

std::unique_ptr<UpdateFiles> makeUpdateFiles() { return std::make_unique<Win32UpdateFiles>(); }

}  // namespace platform::win32
