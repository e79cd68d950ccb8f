// Loads a Titles key of growing size through Wine's (or Windows') registry:
// the time to write the values with the API, then to read and sort them the
// way the program does.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/infobases/titles_key.h"
#include "platform/registry_read.h"
#include "platform/text.h"
#include "platform/win32/backends.h"

int wmain() {
    using Clock = std::chrono::steady_clock;
    const auto registry = platform::win32::makeRegistry();
    const auto rules = platform::win32::makeTextRules();
    // The process id keeps runs at the same time out of each other's keys.
    const std::wstring root = L"Software\\TilvarBench-" + std::to_wstring(GetCurrentProcessId());
    const tilvar::AccountRoot account{platform::Hive::CurrentUser, platform::narrow(root) + "\\"};
    // Each size is ten times the one before, so a time that grows much more than tenfold shows a
    // cost that is not linear.
    for (int n : {1000, 10000, 100000}) {
        HKEY key = nullptr;
        const std::wstring path = root + L"\\" + platform::widen(tilvar::kTitlesKey);
        if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr))
            return 1;
        const auto seeding = Clock::now();
        for (int i = 0; i < n; ++i) {
            const std::wstring name = L"C:\\1C\\База" + std::to_wstring(i) + L"\\";
            // 7919 is prime and does not divide n, so the remainders are a shuffle of 0 to n-1:
            // for n = 1000 they begin 0, 919, 838. The titles are therefore distinct but written
            // out of order, which gives the sort real work. The largest product, about 792
            // million, still fits an int.
            const std::wstring title = L"Информационная база " + std::to_wstring((i * 7919) % n);
            // The registry wants the size in bytes with the ending null included, hence the 1
            // added before multiplying.
            RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(title.c_str()),
                           static_cast<DWORD>((title.size() + 1) * sizeof(wchar_t)));
        }
        RegCloseKey(key);
        const double seedMs = std::chrono::duration<double, std::milli>(Clock::now() - seeding).count();
        const auto reading = Clock::now();
        const auto read = tilvar::readTitles(*registry, *rules, account);
        const double readMs = std::chrono::duration<double, std::milli>(Clock::now() - reading).count();
        std::printf("registry: %6d values written in %8.1f ms, read and sorted in %8.1f ms (%zu rows)\n", n, seedMs,
                    readMs, read.entries.size());
        // The bare read, shared out over more and more threads.
        const auto titles = registry->openForRead(platform::Hive::CurrentUser, tilvar::titlesKeyOf(account));
        // The key is opened once, outside the timed part, and reused for every thread count. The
        // count printed beside each time shows whether all the values were read.
        for (unsigned threads : {1u, 2u, 4u, 8u, 16u}) {
            const auto start = Clock::now();
            const auto values = platform::readStringValues(*titles, threads);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            std::printf("          %6zu values read by %2u threads in %8.1f ms\n", values.size(), threads, ms);
        }
        // Removes the whole root after each size, so the next one starts from an empty key.
        RegDeleteTreeW(HKEY_CURRENT_USER, root.c_str());
    }
    return 0;
}
