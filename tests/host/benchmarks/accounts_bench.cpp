// Every action over many accounts through the in-memory backends, run by
// hand (it prints figures and checks nothing): 10, 100 and 500 accounts of
// 1,000 and 10,000 entries each, each action timed as TilvarCmd runs it, and
// its time per account-entry, so that a cost that grows faster than the
// accounts times their entries shows as a rising column.
//
//   tilvar_bench_accounts [ACCOUNTSxENTRIES ...]    default: every size
//
// Each figure is the median of RUNS runs (TILVAR_BENCH_RUNS, 3 unless set),
// each on a machine made afresh and not timed, every size in turn within a
// run; the load average is printed before and after, and the peak memory. TILVAR_BENCH_ACTIONS names
// the actions to time ("list,save"), all of them unless set.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "app/infobases/titles_key.h"
#include "cli/commands.h"
#include "platform/headless/folding_text_rules.h"
#include "platform/headless/memory_file_store.h"
#include "platform/headless/memory_files.h"
#include "platform/headless/memory_hive_files.h"
#include "platform/headless/memory_registry.h"
#include "platform/headless/scripted_accounts.h"
#include "platform/headless/scripted_processes.h"
#include "platform/headless/stand_ins.h"

using namespace tilvar;
using namespace platform::headless;
using platform::Hive;

namespace {

struct Size {
    int accounts = 0;
    int entries = 0;
};

struct NullConsole : platform::Console {
    std::size_t bytes = 0;
    void write(Stream, std::string_view text) override { bytes += text.size(); }
};

// Answers without noting the question: a list of millions of entries
// would keep every one.
struct SharedFiles : MemoryFiles {
    bool folderExists(const std::string& path) override { return folders.count(path) != 0; }
};

std::string accountName(int i) { return "user" + std::to_string(i); }
std::string sidOf(int i) { return "S-1-5-21-7-" + std::to_string(1000 + i); }
std::string path(int i) { return "D:\\Базы\\База " + std::to_string(i) + "\\"; }
std::string title(int i, int entries) { return "Информационная база " + std::to_string((i * 7919) % entries); }

// Every account's hive loaded, each holding the same entries with the
// infobase key beside each.
struct Machine {
    MemoryRegistry registry;
    ScriptedAccounts accounts;
    SharedFiles files;
    FoldingTextRules rules;
    MemoryFileStore fileStore;
    OwnerBoundProtection protection;
    ScriptedProcesses processes;
    NullConsole console;
    MemoryHiveFiles hiveFiles{registry};
    cli::CommandSystem system{registry, accounts, files, rules, fileStore, protection, processes, console, &hiveFiles};
    std::string users;  // /users: every account

    Machine(Size size, bool filled) {
        accounts.userName = "admin";
        std::vector<platform::UserRecord> records{{"admin"}};
        for (int a = 0; a < size.accounts; ++a) {
            records.push_back({accountName(a)});
            accounts.sids[accountName(a)] = sidOf(a);
            registry.createKey(Hive::Users, sidOf(a));
            users += (a ? "," : "") + accountName(a);
            if (!filled) continue;
            const std::string root = sidOf(a) + "\\";
            for (int e = 0; e < size.entries; ++e) {
                const std::string t = title(e, size.entries);
                registry.setValue(Hive::Users, root + kTitlesKey, path(e), t);
                registry.createKey(Hive::Users, root + kInfobaseKeyPrefix + t);
            }
        }
        accounts.setUsers(std::move(records));
    }

    void run(std::vector<std::string> arguments) {
        arguments.push_back("/format:csv");
        cli::runCommand(cli::parseArguments(arguments), system, SettingsValues(platform::IniText("")));
    }
};

// The list file of every account's entries, as Save writes it.
std::string listFileOf(Size size) {
    Machine machine(size, true);
    machine.run({"save", "C:\\all.ib", "/users:" + machine.users});
    return machine.fileStore.files.at("C:\\all.ib");
}

struct Action {
    const char* name;
    bool filled;  // runs on accounts that hold the entries already
    std::function<void(Machine&, Size, const std::string& list)> run;
    std::function<void(Machine&, Size)> prepare = {};  // untimed, before the run
};

double timedMs(Size size, const Action& action, const std::string& list) {
    auto machine = std::make_unique<Machine>(size, action.filled);
    if (!action.filled) machine->fileStore.files["C:\\all.ib"] = list;
    if (action.prepare) action.prepare(*machine, size);
    const auto start = std::chrono::steady_clock::now();
    action.run(*machine, size, list);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The machine is shared: its load says how far the figures can be trusted.
std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::vector<std::string> everyTitle(Size size) {
    std::vector<std::string> arguments;
    for (int e = 0; e < size.entries; ++e) arguments.push_back("/title:" + title(e, size.entries));
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Size> sizes;
    for (int i = 1; i < argc; ++i) {
        Size size;
        if (std::sscanf(argv[i], "%dx%d", &size.accounts, &size.entries) != 2) {
            std::fprintf(stderr, "usage: tilvar_bench_accounts [ACCOUNTSxENTRIES ...]\n");
            return 2;
        }
        sizes.push_back(size);
    }
    if (sizes.empty()) sizes = {{10, 1000}, {10, 10000}, {100, 1000}, {100, 10000}, {500, 1000}, {500, 10000}};
    const char* runsSet = std::getenv("TILVAR_BENCH_RUNS");
    const int runs = std::max(1, runsSet ? std::atoi(runsSet) : 3);

    const std::vector<Action> actions = {
        {"list", true, [](Machine& m, Size, const std::string&) { m.run({"list", "/users:" + m.users}); }},
        {"save", true, [](Machine& m, Size, const std::string&) { m.run({"save", "C:\\out.ib", "/users:" + m.users}); }},
        {"restore", false,
         [](Machine& m, Size, const std::string&) { m.run({"restore", "C:\\all.ib", "/users:" + m.users}); }},
        // Into accounts that have none of the entries: the running account's
        // list goes to every one of them, so that each size writes its
        // accounts times its entries.
        {"transfer", false, [](Machine& m, Size, const std::string&) { m.run({"transfer", "/from:admin", "/users:" + m.users}); },
         [](Machine& m, Size size) {
             for (int e = 0; e < size.entries; ++e)
                 m.registry.setValue(Hive::CurrentUser, kTitlesKey, path(e), title(e, size.entries));
         }},
        {"delete", true,
         [](Machine& m, Size size, const std::string&) {
             std::vector<std::string> arguments{"delete", "/users:" + m.users};
             for (auto& t : everyTitle(size)) arguments.push_back(std::move(t));
             m.run(std::move(arguments));
         }},
        {"add", true,
         [](Machine& m, Size, const std::string&) {
             m.run({"add", "/users:" + m.users, "/title:Новая база", "/path:E:\\Новая\\"});
         }},
        {"edit", true,
         [](Machine& m, Size size, const std::string&) {
             m.run({"edit", "/users:" + m.users, "/title:" + title(0, size.entries), "/newtitle:Другое название"});
         }},
    };

    std::printf("ms per run, and ns per account-entry in brackets; medians of %d runs, the sizes taken in turn "
                "within each run; load average %s\n\n",
                runs, loadAverage().c_str());
    std::printf("| action |");
    for (const Size& size : sizes) std::printf(" %d × %d |", size.accounts, size.entries);
    std::printf(" largest / smallest per account-entry |\n|---|");
    for (std::size_t i = 0; i <= sizes.size(); ++i) std::printf("---|");
    std::printf("\n");
    std::vector<std::string> lists;
    for (const Size& size : sizes) lists.push_back(listFileOf(size));
    const char* chosen = std::getenv("TILVAR_BENCH_ACTIONS");
    for (const Action& action : actions) {
        if (chosen && ("," + std::string(chosen) + ",").find("," + std::string(action.name) + ",") == std::string::npos)
            continue;
        // Each run times every size once, so that a load that comes and
        // goes falls on all of them alike.
        std::vector<std::vector<double>> times(sizes.size());
        for (int r = 0; r < runs; ++r)
            for (std::size_t i = 0; i < sizes.size(); ++i) times[i].push_back(timedMs(sizes[i], action, lists[i]));
        std::printf("| %s |", action.name);
        double first = 0, last = 0;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            const double ms = median(times[i]);
            const double perEntry = ms * 1e6 / (static_cast<double>(sizes[i].accounts) * sizes[i].entries);
            if (i == 0) first = perEntry;
            last = perEntry;
            std::printf(" %.0f (%.0f) |", ms, perEntry);
        }
        std::printf(" %.2f |\n", last / first);
        std::fflush(stdout);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\nload average %s; peak resident memory %.0f MiB\n", loadAverage().c_str(),
                static_cast<double>(usage.ru_maxrss) / 1024);
}
