// Loads a Titles key of growing size through the in-memory registry and
// prints how long reading and sorting take.
#include <chrono>
#include <cstdio>

#include "app/infobases/titles_key.h"
#include "platform/headless/folding_text_rules.h"
#include "platform/headless/memory_registry.h"

int main() {
    platform::headless::FoldingTextRules rules;
    for (int n : {1000, 10000, 100000}) {
        platform::headless::MemoryRegistry registry;
        // The paths are all distinct, so n values are stored. 7919 shares no factor with these
        // sizes, so each title number occurs once but out of order: for n = 1000, i = 1 gives 919
        // and i = 2 gives 838, which leaves the sort real work.
        for (int i = 0; i < n; ++i)
            registry.setValue(platform::Hive::CurrentUser, tilvar::kTitlesKey,
                              "C:\\1C\\База" + std::to_string(i) + "\\",
                              "Информационная база " + std::to_string((i * 7919) % n));
        // The clock starts after the registry is filled, so only readTitles is timed.
        const auto start = std::chrono::steady_clock::now();
        const auto read = tilvar::readTitles(registry, rules, tilvar::AccountRoot{});
        const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("headless registry: %6d values read and sorted in %8.1f ms (%zu rows)\n", n, ms,
                    read.entries.size());
    }
}
