// What the undo journal costs: Restore of a 10,000-entry section into an
// account that has 10,000 other entries, with the journal and without, runs
// interleaved, medians printed; once with the other entries' infobase keys
// missing, once with them there (as in a real account). Run by hand under
// Wine (tests/wine/benchmarks/undo_bench.sh).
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
constexpr int kDefaultRounds = 7;

// The account under `root` holds 10,000 entries of its own, each with its
// infobase key when `keys` says so.
void seed(platform::Registry& registry, const std::string& root, bool keys) {
    registry.removeTree(platform::Hive::CurrentUser, root);
    const auto titles = registry.openForWrite(platform::Hive::CurrentUser, root + tilvar::kTitlesKey);
    for (int i = 0; i < kEntries; ++i) {
        const std::string title = "Старая база " + std::to_string(i);
        titles->writeString("C:\\1C\\Старые\\База " + std::to_string(i) + "\\", title);
        if (keys) registry.openForWrite(platform::Hive::CurrentUser, root + tilvar::kInfobaseKeyPrefix + title);
    }
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The account's keys lie under a key of the benchmark's own in HKCU.
class BenchAccess : public tilvar::AccountAccess {
public:
    explicit BenchAccess(std::string prefix) : prefix_(std::move(prefix)) {}
    std::optional<tilvar::ReachedAccount> reach(const std::string&) override {
        return tilvar::ReachedAccount{{platform::Hive::CurrentUser, prefix_}, {}};
    }
    void working(const std::string&, int, int) override {}

private:
    std::string prefix_;
};

}  // namespace

// Its argument, when given, is the number of rounds.
int wmain(int argc, wchar_t** argv) {
    const int kRounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : kDefaultRounds;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const auto registry = platform::win32::makeRegistry();
    const auto rules = platform::win32::makeTextRules();
    const auto fileTree = platform::win32::makeFileTree();
    const auto journals = platform::win32::makeJournalFiles();
    tilvar::UndoRecords records(*fileTree, *journals, {static_cast<std::size_t>(2 * kRounds + 1), ~0ull});
    const std::string top = "Software\\TilvarUndoBench-" + std::to_string(GetCurrentProcessId());
    const std::string base = top + "\\";
    std::vector<tilvar::InfobaseEntry> section;
    for (int i = 0; i < kEntries; ++i)
        section.push_back({"Новая база " + std::to_string(i), "D:\\1C\\Новые\\База " + std::to_string(i) + "\\"});
    BenchAccess access(base);
    const tilvar::AccountStep step = [&](const tilvar::AccountTarget& account, tilvar::Report& rows) {
        tilvar::restoreAccount(account, section, *rules, {}, rows);
    };

    std::string folder;
    for (const bool keys : {false, true}) {
        std::vector<double> plain, journaled;
        for (int round = 0; round < kRounds; ++round)
            for (const bool withJournal : {round % 2 == 0, round % 2 != 0}) {
                seed(*registry, base, keys);
                tilvar::Report report;
                const tilvar::ActionContext context{*registry, *rules};
                const auto run = [&](const tilvar::ActionContext& used) {
                    tilvar::runForAccounts(access, used, {"bench"}, step, report);
                };
                const auto start = Clock::now();
                if (withJournal)
                    tilvar::runRecorded(context, records, tilvar::actions::Restore, "bench", {}, run, folder);
                else
                    run(context);
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                (withJournal ? journaled : plain).push_back(ms);
                std::printf("%s, round %d %s: %.1f ms, %zu reported\n", keys ? "with keys" : "no keys", round,
                            withJournal ? "journal" : "plain  ", ms, report.size());
            }
        const double withMs = median(journaled), withoutMs = median(plain);
        std::printf("Restore of %d entries into %d others (%s), medians of %d: without the journal %.1f ms, "
                    "with it %.1f ms (%+.1f%%); record %s\n",
                    kEntries, kEntries, keys ? "each with its infobase key" : "without infobase keys", kRounds,
                    withoutMs, withMs, (withMs / withoutMs - 1) * 100, folder.c_str());
    }
    registry->removeTree(platform::Hive::CurrentUser, top);
    return 0;
}
