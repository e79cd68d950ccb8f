// What the undo journal costs: Restore of a 10,000-entry section into an
// account that has 10,000 other entries, with the journal and without, runs
// interleaved, medians printed. Run by hand under Wine:
//   wine build/windows/bin/tilvar_bench_undo.exe
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/actions/restore.h"
#include "app/actions/undo.h"
#include "platform/win32/backends.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kEntries = 10000;
constexpr int kRounds = 7;

// The account under `root` holds 10,000 entries of its own.
void seed(platform::Registry& registry, const std::string& root) {
    registry.removeTree(platform::Hive::CurrentUser, root);
    const auto titles = registry.openForWrite(platform::Hive::CurrentUser, root + tilvar::kTitlesKey);
    for (int i = 0; i < kEntries; ++i)
        titles->writeString("C:\\1C\\Старые\\База " + std::to_string(i) + "\\", "Старая база " + std::to_string(i));
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int wmain() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const auto registry = platform::win32::makeRegistry();
    const auto rules = platform::win32::makeTextRules();
    const auto fileTree = platform::win32::makeFileTree();
    const auto journals = platform::win32::makeJournalFiles();
    tilvar::UndoRecords records(*fileTree, *journals, {kRounds + 1, ~0ull});
    const std::string base = "Software\\TilvarUndoBench-" + std::to_string(GetCurrentProcessId()) + "\\";
    std::vector<tilvar::InfobaseEntry> section;
    for (int i = 0; i < kEntries; ++i)
        section.push_back({"Новая база " + std::to_string(i), "D:\\1C\\Новые\\База " + std::to_string(i) + "\\"});

    std::vector<double> plain, journaled;
    std::string folder;
    for (int round = 0; round < kRounds; ++round)
        for (const bool withJournal : {round % 2 == 0, round % 2 != 0}) {
            const tilvar::AccountRoot root{platform::Hive::CurrentUser, base};
            seed(*registry, base);
            const std::string name = "bench";
            tilvar::Report report;
            const auto start = Clock::now();
            const auto restore = [&](const tilvar::ActionContext& context) {
                const auto entries = tilvar::readTitles(context.registry, *rules, root).entries;
                platform::Registry& target =
                    context.journal ? context.journal->beginAccount(name, root, "bench") : context.registry;
                tilvar::restoreAccount({name, root, entries, target}, section, *rules, {}, report);
            };
            const tilvar::ActionContext context{*registry, *rules};
            if (withJournal)
                tilvar::runRecorded(context, records, tilvar::actions::Restore, "bench", {}, restore, folder);
            else
                restore(context);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            (withJournal ? journaled : plain).push_back(ms);
            std::printf("round %d %s: %.1f ms, %zu reported\n", round, withJournal ? "journal" : "plain  ", ms,
                        report.size());
        }
    const double withMs = median(journaled), withoutMs = median(plain);
    std::printf("Restore of %d entries into %d others, medians of %d: without the journal %.1f ms, with it %.1f ms "
                "(%+.1f%%); record %s\n",
                kEntries, kEntries, kRounds, withoutMs, withMs, (withMs / withoutMs - 1) * 100, folder.c_str());
    registry->removeTree(platform::Hive::CurrentUser, "Software\\TilvarUndoBench-" + std::to_string(GetCurrentProcessId()));
    return 0;
}
