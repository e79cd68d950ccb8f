#include <windows.h>

#include <shlobj.h>

#include <algorithm>

#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_error.h"
#include "platform/win32/system_library.h"

namespace platform::win32 {

namespace {

class Win32JournalFile final : public JournalFile {
public:
    Win32JournalFile(std::string path, Handle file) : path_(std::move(path)), file_(std::move(file)) {}

    // WriteFile hands the bytes to the system's cache, where they outlive
    // the program; the registry writes they guard are no more durable than that.
    void append(std::string_view bytes) override {
        while (!bytes.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
            DWORD written = 0;
            if (!WriteFile(file_.get(), bytes.data(), chunk, &written, nullptr))
                throw systemError(GetLastError(), "Файл " + path_);
            bytes.remove_prefix(written);
        }
    }

private:
    std::string path_;
    Handle file_;
};

class Win32JournalFiles final : public JournalFiles {
public:
    std::string localDataFolder() override {
        // The shell's older call: it needs no COM allocator, so the program
        // does not load ole32 at its start for it; nor shell32, which only a
        // run that keeps an undo record needs.
        static const auto folderPath = systemFunction<decltype(SHGetFolderPathW)>(L"shell32.dll", "SHGetFolderPathW");
        wchar_t folder[MAX_PATH] = {};
        if (FAILED(folderPath(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
        return narrow(folder);
    }

    CivilTime localTime() override {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
    }

    std::unique_ptr<JournalFile> openForAppend(const std::string& path) override {
        // Opened for writing at its end rather than for appending: no other
        // program writes to it meanwhile, and under Wine a handle that may
        // only append takes a longer way through the system at each write.
        HANDLE opened = CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (opened == INVALID_HANDLE_VALUE) throw systemError(GetLastError(), "Файл " + path);
        Handle file(opened);
        if (!SetFilePointerEx(file.get(), LARGE_INTEGER{}, nullptr, FILE_END)) throw systemError(GetLastError(), "Файл " + path);
        return std::make_unique<Win32JournalFile>(path, std::move(file));
    }
};

}  // namespace

std::unique_ptr<JournalFiles> makeJournalFiles() { return std::make_unique<Win32JournalFiles>(); }

}  // namespace platform::win32
