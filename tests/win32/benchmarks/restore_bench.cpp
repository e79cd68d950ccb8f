// Restore of a 10,000-entry section into an account that already has
// 10,000 other entries, through Wine's (or Windows') registry, against
// `reg import` of the same 10,000 values into the same starting key. Run by
// hand (tests/wine/benchmarks/restore_bench.sh); it prints the times.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/actions/restore.h"
#include "platform/text.h"
#include "platform/win32/backends.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEntries = 10000;

std::wstring otherPath(int i) { return L"C:\\1C\\Старые\\База " + std::to_wstring(i) + L"\\"; }
std::wstring otherTitle(int i) { return L"Старая база " + std::to_wstring(i); }
std::wstring newPath(int i) { return L"D:\\1C\\Новые\\База " + std::to_wstring(i) + L"\\"; }
std::wstring newTitle(int i) { return L"Новая база " + std::to_wstring(i); }

// The account's Titles key under `root` holds the 10,000 other entries.
bool seed(const std::wstring& root) {
    HKEY key = nullptr;
    const std::wstring path = root + L"\\" + platform::widen(tilvar::kTitlesKey);
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)) return false;
    for (int i = 0; i < kEntries; ++i) {
        const std::wstring name = otherPath(i), title = otherTitle(i);
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(title.c_str()),
                       static_cast<DWORD>((title.size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
    return true;
}

std::wstring regEscaped(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\\' || c == L'"') out += L'\\';
        out += c;
    }
    return out;
}

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs reg import of the file into base\\sub, seeded first; its time in ms.
double regImport(const std::wstring& base, const wchar_t* sub, const std::wstring& file,
                 bool (*seedKey)(const std::wstring&)) {
    if (!seedKey(base + L"\\" + sub)) return -1;
    std::wstring command = L"reg.exe import \"" + file + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const auto importing = Clock::now();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    const double ms = millisSince(importing);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode == 0 ? ms : -1;
}

}  // namespace

int wmain() {
    const auto registry = platform::win32::makeRegistry();
    const auto rules = platform::win32::makeTextRules();
    const auto fileStore = platform::win32::makeFileStore();
    const std::wstring base = L"Software\\TilvarBench-" + std::to_wstring(GetCurrentProcessId());
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring listFile = std::wstring(temp) + L"tilvar-bench.ib", regFile = std::wstring(temp) + L"tilvar-bench.reg",
                       keysFile = std::wstring(temp) + L"tilvar-bench-keys.reg";

    // The list file, as Save would write it, and the same values as a .reg file.
    {
        std::string list = "*bench\r\n";
        const std::wstring header = L"\xFEFFWindows Registry Editor Version 5.00\r\n\r\n";
        std::wstring reg = header + L"[HKEY_CURRENT_USER\\" + base + L"\\import\\" +
                           platform::widen(tilvar::kTitlesKey) + L"]\r\n";
        std::wstring keys = header + L"[HKEY_CURRENT_USER\\" + base + L"\\keys\\" +
                            platform::widen(tilvar::kTitlesKey) + L"]\r\n";
        std::wstring infobaseKeys;
        for (int i = 0; i < kEntries; ++i) {
            list += *platform::toCp1251(platform::narrow(newPath(i))) + "\r\n" +
                    *platform::toCp1251(platform::narrow(newTitle(i))) + "\r\n";
            const std::wstring value = L"\"" + regEscaped(newPath(i)) + L"\"=\"" + regEscaped(newTitle(i)) + L"\"\r\n";
            reg += value;
            keys += value;
            infobaseKeys += L"\r\n[HKEY_CURRENT_USER\\" + base + L"\\keys\\" +
                            platform::widen(tilvar::kInfobaseKeyPrefix) + newTitle(i) + L"]\r\n";
        }
        keys += infobaseKeys;
        std::ofstream(std::filesystem::path(listFile), std::ios::binary) << list;
        for (const auto& [file, text] : {std::pair{regFile, reg}, std::pair{keysFile, keys}})
            std::ofstream(std::filesystem::path(file), std::ios::binary)
                .write(reinterpret_cast<const char*>(text.data()),
                       static_cast<std::streamsize>(text.size() * sizeof(wchar_t)));
    }

    // Restore: the account's list read as a run reads it, the file read
    // afresh, the section merged.
    if (!seed(base + L"\\restore")) return 1;
    const tilvar::AccountRoot root{platform::Hive::CurrentUser, platform::narrow(base) + "\\restore\\"};
    const std::string name = "bench";
    tilvar::Report report;
    const auto restoring = Clock::now();
    const auto entries = tilvar::readTitles(*registry, *rules, root).entries;
    const auto bytes = fileStore->read(platform::narrow(listFile));
    if (!bytes) return 1;
    const tilvar::ListFile file(*bytes, {name}, *rules);
    const double loadMs = millisSince(restoring);
    tilvar::restoreAccount(tilvar::AccountTarget{name, root, entries, *registry}, file.section(name)->entries, *rules,
                           {}, report);
    const double restoreMs = millisSince(restoring);

    // reg import of the same values into a key that holds the same 10,000
    // others; then again with the infobase keys Restore makes besides.
    const double importMs = regImport(base, L"import", regFile, seed);
    const double importWithKeysMs = regImport(base, L"keys", keysFile, seed);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};

    // reg.exe started and ended with nothing to do: the part of its time that is not the import.
    std::wstring idle = L"reg.exe query \"HKCU\\" + base + L"\\none\"";
    const auto starting = Clock::now();
    if (CreateProcessW(nullptr, idle.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                       &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    const double startMs = millisSince(starting);

    std::printf("restore: %d entries merged into %d others in %.1f ms (%zu reported; the list and the file read in %.1f ms)\n",
                kEntries, kEntries, restoreMs, report.size(), loadMs);
    std::printf("reg import: the same %d values in %.1f ms; with their %d infobase keys in %.1f ms "
                "(reg.exe doing nothing: %.1f ms)\n",
                kEntries, importMs, kEntries, importWithKeysMs, startMs);
    std::printf("ratio restore / reg import: %.2f against the values, %.2f against the values and keys\n",
                restoreMs / importMs, restoreMs / importWithKeysMs);
    RegDeleteTreeW(HKEY_CURRENT_USER, base.c_str());
    DeleteFileW(listFile.c_str());
    DeleteFileW(regFile.c_str());
    DeleteFileW(keysFile.c_str());
    return 0;
}
