// What the undo journal itself costs in CPU: Restore of a 10,000-entry
// section into an account with 10,000 other entries, through the in-memory
// backends, with the journal and without, each case once with the other
// entries' infobase keys and once without. Prints the time of each run and
// the sort keys asked for per entry (each one a system call on Windows);
// meant to be run under valgrind --tool=callgrind as well, whose counts hold
// on a loaded machine.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/actions/restore.h"
#include "app/actions/undo.h"
#include "platform/headless/folding_text_rules.h"
#include "platform/headless/memory_file_tree.h"
#include "platform/headless/memory_journal_files.h"
#include "platform/headless/memory_registry.h"

namespace {

constexpr int kEntries = 10000;

class CountedRules : public platform::TextRules {
public:
    int compareNoCase(std::string_view a, std::string_view b) const override { return inner_.compareNoCase(a, b); }
    std::string sortKey(std::string_view text) const override {
        ++sortKeys;
        return inner_.sortKey(text);
    }
    mutable std::atomic<long> sortKeys{0};

private:
    platform::headless::FoldingTextRules inner_;
};

class BenchAccess : public tilvar::AccountAccess {
public:
    std::optional<tilvar::ReachedAccount> reach(const std::string&) override {
        return tilvar::ReachedAccount{{platform::Hive::CurrentUser, "Software\\Bench\\"}, {}};
    }
    void working(const std::string&, int, int) override {}
};

}  // namespace

int main() {
    std::vector<tilvar::InfobaseEntry> section;
    for (int i = 0; i < kEntries; ++i)
        section.push_back({"Новая база " + std::to_string(i), "D:\\1C\\Новые\\База " + std::to_string(i) + "\\"});
    for (const bool keys : {false, true})
        for (const bool withJournal : {false, true}) {
            CountedRules rules;
            platform::headless::MemoryRegistry registry;
            const std::string root = "Software\\Bench\\";
            for (int i = 0; i < kEntries; ++i) {
                const std::string title = "Старая база " + std::to_string(i);
                registry.setValue(platform::Hive::CurrentUser, root + tilvar::kTitlesKey,
                                  "C:\\1C\\Старые\\База " + std::to_string(i) + "\\", title);
                if (keys) registry.createKey(platform::Hive::CurrentUser, root + tilvar::kInfobaseKeyPrefix + title);
            }
            platform::headless::MemoryFileTree files;
            platform::headless::MemoryJournalFiles journals{files};
            tilvar::UndoRecords records(files, journals);
            BenchAccess access;
            tilvar::Report report;
            const tilvar::AccountStep step = [&](const tilvar::AccountTarget& account, tilvar::Report& rows) {
                tilvar::restoreAccount(account, section, rules, {}, rows);
            };
            const tilvar::ActionContext context{registry, rules};
            const auto run = [&](const tilvar::ActionContext& used) {
                tilvar::runForAccounts(access, used, {"bench"}, step, report);
            };
            rules.sortKeys = 0;
            const auto start = std::chrono::steady_clock::now();
            std::string folder;
            if (withJournal)
                tilvar::runRecorded(context, records, tilvar::actions::Restore, "bench", {}, run, folder);
            else
                run(context);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            std::printf("%s, %s: %.1f ms, %zu reported, %.2f sort keys per entry\n",
                        keys ? "with keys" : "no keys  ", withJournal ? "journal" : "plain  ", ms, report.size(),
                        static_cast<double>(rules.sortKeys) / kEntries);
        }
}
