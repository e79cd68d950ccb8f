// Reads a Passwords section of growing size from the settings file, as the
// hidden password list does each time it opens, and prints how long it takes.
#include <chrono>
#include <cstdio>

#include "app/settings/settings_file.h"
#include "app/shell/settings_boxes.h"
#include "platform/headless/memory_file_store.h"
#include "platform/headless/scripted_ui.h"
#include "platform/text.h"

int main() {
    constexpr const char* kPath = "C:\\Program Files\\Tilvar\\Tilvar.INI";
    // A stored password: 48 bytes in the "0"/"1" form.
    const std::string stored(48 * 8, '1');
    for (int n : {1000, 10000, 100000}) {
        platform::headless::MemoryFileStore store;
        platform::headless::ScriptedDialogs dialogs;
        std::string text = "[Setup]\r\nReport=1\r\n[Passwords]\r\n";
        for (int i = 0; i < n; ++i) text += "Пользователь " + std::to_string(i) + "=" + stored + "\r\n";
        text += "[Options]\r\nNoReg=255\r\n";
        store.files[kPath] = platform::toCp1251(text).value();
        tilvar::SettingsBoxes boxes(dialogs);
        const tilvar::SettingsFile file(store, boxes, kPath);

        const auto start = std::chrono::steady_clock::now();
        const auto entries = file.read().readSection("Passwords");
        const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("Passwords section: %6d keys (%5.1f MB) read in %8.1f ms (%zu entries)\n", n,
                    static_cast<double>(store.files[kPath].size()) / 1e6, ms, entries.size());
    }
}
