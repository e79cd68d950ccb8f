/*
 * Runs command lines against an in-memory machine and checks that undo puts the registry back as
 * it was. Machine joins the fake registry, accounts and journal storage into one CommandSystem,
 * which run() hands to runCommand. A test takes the flattened registry state, runs a command, then
 * compares the state again after a dry run, an undo or a refusal. Undo records last as long as
 * their Machine, so the order of run() calls matters, while the console text is cleared at the
 * start of a run.
 */
#include <gtest/gtest.h>

#include "app/undo/undo_records.h"
#include "cli/commands.h"
#include "platform/headless/folding_text_rules.h"
#include "platform/headless/memory_file_store.h"
#include "platform/headless/memory_file_tree.h"
#include "platform/headless/memory_files.h"
#include "platform/headless/memory_journal_files.h"
#include "platform/headless/memory_registry.h"
#include "platform/headless/scripted_accounts.h"
#include "platform/headless/scripted_processes.h"
#include "platform/headless/stand_ins.h"
#include "registry_state.h"

using namespace tilvar;
using namespace tilvar::cli;
using platform::Hive;
using namespace platform::headless;
using tilvar::testing::flattened;

namespace {

constexpr const char* kBuhSid = "S-1-5-21-1-1002";
// Prefix of buh's keys under Hive::Users, where a loaded hive is addressed by the account's SID;
// admin's keys sit under CurrentUser and need no prefix.
const std::string kBuh = std::string(kBuhSid) + "\\";
const std::string kKeys = "Software\\1C\\1Cv7\\7.7\\";

struct Console : platform::Console {
    std::string output, errors;
    // Appends, so the text of a command that writes in several pieces can be compared as a whole.
    void write(Stream stream, std::string_view text) override { (stream == Stream::Output ? output : errors) += text; }
};

// admin runs the command line; buh's hive is loaded.
struct Machine {
    MemoryRegistry registry;
    ScriptedAccounts accounts;
    MemoryFiles files;
    FoldingTextRules rules;
    MemoryFileStore fileStore;
    OwnerBoundProtection protection;
    ScriptedProcesses processes;
    Console console;
    MemoryFileTree tree;
    // Members are initialised in the order they are declared: tree has to come before journals,
    // both before records, and system last because it is built from all of them.
    MemoryJournalFiles journals{tree};
    UndoRecords records{tree, journals};
    CommandSystem system{registry, accounts, files, rules, fileStore, protection, processes, console, nullptr, &records};

    Machine() {
        accounts.userName = "admin";
        accounts.setUsers({{"admin"}, {"buh"}});
        accounts.sids = {{"admin", "S-1-5-21-1-1001"}, {"buh", kBuhSid}};
        // Gives both accounts the same entries: the empty prefix means admin's own hive, the SID
        // prefix means buh's. A command with /users:* therefore has something to change in each.
        for (const std::string& prefix : {std::string(), kBuh}) {
            const Hive hive = prefix.empty() ? Hive::CurrentUser : Hive::Users;
            registry.setValue(hive, prefix + kKeys + "Titles", "D:\\Склад\\", "Склад");
            registry.setValue(hive, prefix + kKeys + "Titles", "C:\\ЗП\\", "Зарплата");
            // The length is given explicitly so that exactly the two bytes are stored, as a binary
            // value.
            registry.setValue(hive, prefix + kKeys + "Склад\\Пользователи", "Флаги", std::string("\x01\x02", 2),
                              MemoryRegistry::Type::Binary);
        }
    }
    // Parses and runs one command line and returns its exit code. An ArgumentError is not caught
    // here and reaches the test.
    int run(const std::vector<std::string>& arguments) {
        console.output.clear();
        console.errors.clear();
        return runCommand(parseArguments(arguments), system, SettingsValues(platform::IniText("")));
    }
    MemoryRegistry::Tree state() const {
        // Merges both hives into one map so that a single comparison covers them. The HKCU prefix
        // keeps admin's paths from colliding with those under Users.
        MemoryRegistry::Tree all = registry.tree(Hive::Users, "");
        for (auto& [path, key] : registry.tree(Hive::CurrentUser, "")) all["HKCU\\" + path] = key;
        return all;
    }
};

TEST(CommandLineUndo, EachChangingCommandLeavesARecordThatUndoPutsBack) {
    const std::vector<std::vector<std::string>> commands = {
        {"delete", "/users:*", "/title:Склад"},
        {"add", "/users:*", "/title:Новая", "/path:E:\\Новая\\"},
        {"edit", "/users:*", "/title:Склад", "/newtitle:Склад 2", "/newpath:F:\\Склад\\"},
        {"transfer", "/from:me", "/users:buh", "/title:Склад 3"},
    };
    for (const auto& command : commands) {
        // A new machine for each command, so the record count below concerns that command alone.
        Machine m;
        // Only admin has this entry, which gives the transfer to buh something that buh lacks. It
        // is added before the state is taken and so belongs to what undo must restore.
        m.registry.setValue(Hive::CurrentUser, kKeys + "Titles", "D:\\Свое\\", "Склад 3");
        const std::string before = flattened(m.state());
        m.run(command);
        // Without a real change the comparison after undo would pass for a command that did
        // nothing.
        ASSERT_NE(flattened(m.state()), before) << command[0];
        // The last line names the record.
        const auto records = m.records.list();
        ASSERT_EQ(records.size(), 1u) << command[0];
        std::string errors = m.console.errors;
        while (!errors.empty() && std::isspace(static_cast<unsigned char>(errors.back()))) errors.pop_back();
        EXPECT_TRUE(errors.ends_with("Для отмены сохранено: " + records[0].folder)) << errors;

        EXPECT_EQ(m.run({"undo", "/dry-run"}), kDone) << command[0] << m.console.errors;
        // The dry run reports success but leaves the change in place, and the record must remain
        // usable for the real undo that follows.
        EXPECT_NE(flattened(m.state()), before);
        EXPECT_EQ(m.run({"undo"}), kDone) << command[0] << m.console.errors;
        EXPECT_EQ(flattened(m.state()), before) << command[0];
        // Done: nothing is left to undo, and undo made no record of its own.
        EXPECT_EQ(m.run({"undo"}), kNothingMatched);
        EXPECT_EQ(m.records.list().size(), 1u);
    }
}

TEST(CommandLineUndo, ListShowsRecordsNewestFirstAndAnyOneCanBeUndone) {
    Machine m;
    // The journal clock goes into the record's name: minute 1 gives 090100 and minute 2 gives
    // 090200, so the two records differ and their order is known.
    m.journals.now.minute = 1;
    m.run({"delete", "/users:me", "/title:Склад"});
    m.journals.now.minute = 2;
    m.run({"add", "/users:buh", "/title:Новая", "/path:E:\\Новая\\"});
    EXPECT_EQ(m.run({"undo", "/list", "/format:csv"}), kDone);
    EXPECT_EQ(m.console.output,
              "record,time,action,accounts,state\r\n"
              "20261221-090200-add,2026-12-21 09:02:00,Добавление,buh,выполнено\r\n"
              "20261221-090100-delete,2026-12-21 09:01:00,Удаление,admin,выполнено\r\n");
    // The older one by its name: the Delete's entry comes back, the Add stays.
    EXPECT_EQ(m.run({"undo", "20261221-090100-delete"}), kDone);
    // Looks at the subkey under the title, not just the Titles value, so the restored settings are
    // covered too.
    EXPECT_NE(m.registry.find(Hive::CurrentUser, kKeys + "Склад\\Пользователи"), nullptr);
    EXPECT_NE(m.registry.find(Hive::Users, kBuh + kKeys + "Новая"), nullptr);
    EXPECT_EQ(m.run({"undo", "/list", "/format:csv"}), kDone);
    // An undone record stays in the list with its state changed.
    EXPECT_NE(m.console.output.find("Удаление,admin (отменено),отменено"), std::string::npos) << m.console.output;
    EXPECT_EQ(m.run({"undo", "нет-такой"}), kNothingMatched);
    EXPECT_THROW(m.run({"undo", "/list", "лишний"}), ArgumentError);
}

TEST(CommandLineUndo, ADryRunKeepsNoRecordAndAnUnwritableJournalChangesNothing) {
    Machine m;
    const std::string before = flattened(m.state());
    EXPECT_EQ(m.run({"delete", "/users:*", "/title:Склад", "/dry-run"}), kDone);
    EXPECT_TRUE(m.records.list().empty());
    // Set after the dry run, so from here on the journal refuses to keep a record.
    m.journals.refusal = "Недостаточно места на диске.";
    EXPECT_EQ(m.run({"delete", "/users:*", "/title:Склад"}), kSystemError);
    EXPECT_NE(m.console.errors.find("Недостаточно места на диске."), std::string::npos);
    // A command that cannot keep its undo record must leave both accounts' registry untouched.
    EXPECT_EQ(flattened(m.state()), before);
}

}  // namespace
