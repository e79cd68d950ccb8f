#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <chrono>
#include <thread>

#include "app/accounts/remembered_password.h"
#include "app/infobases/titles_key.h"
#include "cli/commands.h"
#include "cli/dry_run_registry.h"
#include "cli/folder_probe.h"
#include "platform/headless/folding_text_rules.h"
#include "platform/headless/memory_file_store.h"
#include "platform/headless/memory_files.h"
#include "platform/headless/memory_hive_files.h"
#include "platform/headless/memory_registry.h"
#include "platform/headless/scripted_accounts.h"
#include "platform/headless/scripted_processes.h"
#include "platform/headless/stand_ins.h"
#include "platform/text.h"

using namespace tilvar;
using namespace tilvar::cli;
using platform::Hive;
using namespace platform::headless;

namespace {

// buh's entries live under this key of Hive::Users, while admin, the running account, is read from
// Hive::CurrentUser.
constexpr const char* kBuhSid = "S-1-5-21-1-1002";
// An infobase entry is one value of this key: the value's name is the path and its data is the
// title.
constexpr const char* kTitles = "Software\\1C\\1Cv7\\7.7\\Titles";

// The streams are kept apart because the tests compare them separately: the report goes to output,
// summaries and refusals to errors. Text is appended, so a report may be written in pieces.
struct RecordingConsole : platform::Console {
    std::string output, errors;
    void write(Stream stream, std::string_view text) override {
        (stream == Stream::Output ? output : errors) += text;
    }
};

// A machine with the running account "admin", "buh" whose hive loads with
// its remembered password, and "ivanov", who is not loaded and has none.
// Hive files are not used unless a test gives an account's profile one.
struct Machine {
    MemoryRegistry registry;
    ScriptedAccounts accounts;
    MemoryFiles files;
    FoldingTextRules rules;
    MemoryFileStore fileStore;
    OwnerBoundProtection protection;
    ScriptedProcesses processes;
    RecordingConsole console;
    MemoryHiveFiles hiveFiles{registry};
    // Members are built in the order they are declared, so this one has to stay below the parts it
    // is given, and hiveFiles below registry.
    CommandSystem system{registry, accounts, files, rules, fileStore, protection, processes, console, &hiveFiles};
    // INI text read anew at each run, so a test may replace it before calling run.
    std::string settings;

    Machine() {
        accounts.userName = "admin";
        accounts.setUsers({{"admin"}, {"buh"}, {"ivanov"}});
        accounts.sids = {{"admin", "S-1-5-21-1-1001"}, {"buh", kBuhSid}, {"ivanov", "S-1-5-21-1-1003"}};
        processes.passwords["buh"] = "secret";
        // Stands for the hive that a logon loads: buh's key appears under Hive::Users whatever
        // name is passed. The lambda keeps this Machine's address, so a copied or moved Machine
        // would still change the old one's registry.
        processes.onLogon = [this](const std::string&) { registry.createKey(Hive::Users, kBuhSid); };
        // Stored through the same protection object the run is given, so the run can get "secret"
        // back, which is the password the scripted logon accepts.
        settings = "[Passwords]\r\nbuh=" + storeRememberedPassword(protection, "secret") + "\r\n";
    }

    // Any name but "admin" is written to buh's hive, so these two are the names to use. An entry
    // for buh also puts the key there before any logon.
    void entry(const std::string& account, const std::string& path, const std::string& title) {
        if (account == "admin")
            registry.setValue(Hive::CurrentUser, kTitles, path, title);
        else
            registry.setValue(Hive::Users, std::string(kBuhSid) + "\\" + kTitles, path, title);
    }
    // Gives "path=title" strings in the registry's own order. A missing key and a key without
    // values both give an empty list.
    std::vector<std::string> values(const std::string& account) const {
        const auto* key = account == "admin" ? registry.find(Hive::CurrentUser, kTitles)
                                             : registry.find(Hive::Users, std::string(kBuhSid) + "\\" + kTitles);
        std::vector<std::string> found;
        if (key)
            for (const auto& value : key->values) found.push_back(value.name + "=" + value.data);
        return found;
    }
    int run(const std::vector<std::string>& arguments) {
        // Emptied first, so the texts a test reads belong to its last run alone.
        console.output.clear();
        console.errors.clear();
        // An ArgumentError from the parser goes straight to the test. The exit codes checked below
        // therefore come from runCommand.
        return runCommand(parseArguments(arguments), system, SettingsValues(platform::IniText(settings)));
    }
};

}  // namespace

TEST(CommandLine, SharedSectionGoesToEveryChosenAccountUnderItsOwnName) {
    Machine m;
    // A list file is Windows-1251 text: a "*name" line opens a section, and pairs of lines follow,
    // the path first and then the title. The admin section is there to show that it is left alone
    // when /section names another.
    m.fileStore.files["C:\\l.ib"] =
        *platform::toCp1251("*Все\r\nE:\\Общая\\\r\nОбщая база\r\n*admin\r\nD:\\Своя\\\r\nСвоя\r\n");
    EXPECT_EQ(m.run({"restore", "C:\\l.ib", "/section:Все", "/users:me,buh", "/format:csv"}), kDone);
    EXPECT_EQ(m.console.output,
              "account,title,path,action\r\n"
              "admin,Общая база,E:\\Общая\\,добавлена или изменена\r\n"
              "buh,Общая база,E:\\Общая\\,добавлена или изменена\r\n");
    EXPECT_EQ(m.values("admin"), std::vector<std::string>{"E:\\Общая\\=Общая база"});
    EXPECT_EQ(m.values("buh"), std::vector<std::string>{"E:\\Общая\\=Общая база"});
    EXPECT_EQ(m.fileStore.reads["C:\\l.ib"], 1);  // once for the run
    // buh was reached with the remembered password, and the holder is told to end.
    ASSERT_EQ(m.processes.logons.size(), 1u);
    // buh has no key in the registry at the start, so the run has to log on before it can write
    // there.
    EXPECT_EQ(m.processes.logons[0].password, "secret");
    EXPECT_EQ(m.processes.quitPosted.size(), 1u);
}

TEST(CommandLine, SaveWritesEachChosenAccountOnceAndEverythingWithoutAFilter) {
    Machine m;
    m.entry("admin", "D:\\Склад\\", "Склад");
    m.entry("admin", "C:\\ЗП\\", "Зарплата");
    // "me" and "ADMIN" are the same account, so the file gets one section. The entries were made
    // in the opposite order to the one the file must have.
    EXPECT_EQ(m.run({"save", "C:\\all.ib", "/users:me,ADMIN"}), kDone);
    EXPECT_EQ(m.fileStore.files["C:\\all.ib"],
              *platform::toCp1251("*admin\r\nC:\\ЗП\\\r\nЗарплата\r\nD:\\Склад\\\r\nСклад\r\n"));
}

TEST(CommandLine, AnAccountWithoutPasswordIsReachedThroughItsHiveFileAndUnloadedAfter) {
    Machine m;
    const std::string file = "C:\\Users\\ivanov\\NTUSER.DAT";
    // Links ivanov's SID to a profile folder, which is how the run finds the NTUSER.DAT in it.
    m.registry.setValue(Hive::LocalMachine, std::string(kProfileListKey) + "\\S-1-5-21-1-1003", "ProfileImagePath",
                        "C:\\Users\\ivanov");
    m.files.files.insert(file);
    // Inside a hive file the path starts at the account's own root, so no SID comes before
    // kTitles.
    m.hiveFiles.files[file].setValue(Hive::Users, kTitles, "D:\\Склад\\", "Склад");
    EXPECT_EQ(m.run({"delete", "/users:ivanov", "/title:Склад", "/format:csv"}), kDone);
    EXPECT_EQ(m.console.output, "account,title,path,action\r\nivanov,Склад,D:\\Склад\\,удалена\r\n");
    EXPECT_TRUE(m.hiveFiles.loaded.empty());
    // Read from the hive file and not from the registry, to show that the deletion reached it
    // before the unloading. The key itself must stay, or find would give null here.
    EXPECT_EQ(m.hiveFiles.files[file].find(Hive::Users, kTitles)->values.size(), 0u);
    EXPECT_TRUE(m.processes.logons.empty());
}

TEST(CommandLine, AnUnreachableAccountIsToldAndTheOthersAreDone) {
    Machine m;
    m.entry("admin", "D:\\Склад\\", "Склад");
    // The first and the last account fail and the middle one is still done, yet the exit code
    // tells of the failures. The title is matched whatever its case: "склад" takes "Склад".
    EXPECT_EQ(m.run({"delete", "/users:ivanov,admin,nobody", "/title:склад"}), kSomeUnreachable);
    EXPECT_EQ(m.values("admin"), std::vector<std::string>{});
    // ivanov exists but has neither a password nor a profile in this test, while nobody does not
    // exist at all, and the two reasons must differ.
    EXPECT_NE(m.console.errors.find("Пользователь \"ivanov\" недоступен: раздел реестра не загружен, пароль не сохранен."),
              std::string::npos);
    EXPECT_NE(m.console.errors.find("Пользователь \"nobody\" недоступен: нет такого пользователя."), std::string::npos);
    EXPECT_TRUE(m.processes.logons.empty()) << "no logon is tried without a password";
}

TEST(CommandLine, AnAccountIsConnectedWithItsRememberedPasswordOrNamedWithWhyNot) {
    struct Case {
        const char* what;
        std::string remembered;  // buh's stored password; empty: none stored
        bool passwordRequired;
        int exitCode;
        const char* refusal;  // what standard error says; empty: nothing
        std::vector<std::string> logons;  // passwords tried, in order
    };
    // The scripted logon accepts "secret" alone. In the first row it succeeds and the list is just
    // empty, hence kNothingMatched; "old" and the empty password are refused.
    const std::vector<Case> cases = {
        {"remembered and right (an empty list)", "secret", true, kNothingMatched, "", {"secret"}},
        {"remembered and wrong", "old", true, kSomeUnreachable, "не удалось войти с сохраненным паролем", {"old"}},
        {"none remembered", "", true, kSomeUnreachable, "раздел реестра не загружен, пароль не сохранен", {}},
        {"none needed, and the logon refused", "", false, kSomeUnreachable, "не удалось войти с сохраненным паролем",
         {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m;
        // With the flag set, an empty password is worth a try, and the last row expects exactly
        // one logon with "". Without it, as in the third row, no logon is tried.
        m.accounts.setUsers({{"admin"}, {"buh", c.passwordRequired ? 0u : platform::kPasswordNotRequired}, {"ivanov"}});
        m.settings = c.remembered.empty()
                         ? std::string()
                         : "[Passwords]\r\nbuh=" + storeRememberedPassword(m.protection, c.remembered) + "\r\n";
        EXPECT_EQ(m.run({"list", "/users:buh"}), c.exitCode);
        const std::string refusal = *c.refusal ? "Пользователь \"buh\" недоступен: " + std::string(c.refusal) + ".\r\n" : "";
        // buh has no entries: the list says so in one line.
        EXPECT_EQ(m.console.errors, refusal + "Ничего не найдено\r\n");
        std::vector<std::string> tried;
        for (const auto& logon : m.processes.logons) tried.push_back(logon.password);
        EXPECT_EQ(tried, c.logons);
        // The holder started is stopped when the run ends, and nothing is
        // remembered from the command line.
        EXPECT_EQ(m.processes.quitPosted.size(), *c.refusal ? 0u : 1u);
        EXPECT_TRUE(m.fileStore.files.empty());
    }
}

TEST(CommandLine, DeleteMatchesPairsExactlyAndLoneTitlesOrPathsWidely) {
    // Each row starts from p1=A, p2=A and p3=B. A title with a path is one pair: A with p1 removes
    // p1 and leaves p2. /delname lets the title work by itself, so p2 goes too; /delpath does the
    // same for the path, so A with p3 removes just p3, whose title is B. A lone "a" or "P1"
    // matches in either case.
    const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
        {{"/title:A", "/path:p1"}, {"p2=A", "p3=B"}},
        {{"/title:A", "/path:p1", "/delname"}, {"p3=B"}},
        {{"/title:A", "/path:p3", "/delpath"}, {"p1=A", "p2=A"}},
        {{"/title:a"}, {"p3=B"}},
        {{"/path:P1", "/path:p3"}, {"p2=A"}},
    };
    for (const auto& [options, left] : cases) {
        // A new machine for each row, since the row before has deleted entries.
        Machine m;
        m.entry("admin", "p1", "A");
        m.entry("admin", "p2", "A");
        m.entry("admin", "p3", "B");
        std::vector<std::string> arguments{"delete", "/users:me"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        EXPECT_EQ(m.run(arguments), kDone) << options.front();
        EXPECT_EQ(m.values("admin"), left) << options.front();
    }
    Machine m;
    m.entry("admin", "p1", "A");
    EXPECT_EQ(m.run({"delete", "/users:me", "/title:Z"}), kNothingMatched);
}

TEST(CommandLine, AddChangesNoAccountThatHasTheTitleOrThePath) {
    Machine m;
    m.entry("buh", "D:\\Склад\\", "Склад старый");
    // The path differs from buh's entry in case alone and still counts as the same. One refused
    // account makes the whole run kRefused, though admin's entry is added.
    EXPECT_EQ(m.run({"add", "/users:me,buh", "/title:Склад", "/path:d:\\склад\\", "/format:csv"}), kRefused);
    // The reason quotes a title, so CSV puts the field in quotes and doubles the ones inside.
    EXPECT_EQ(m.console.output,
              "account,title,path,action\r\nadmin,Склад,d:\\склад\\,добавлена\r\n"
              "buh,Склад,d:\\склад\\,\"пропущена: у пользователя есть \"\"Склад старый\"\" в D:\\Склад\\\"\r\n");
    EXPECT_EQ(m.values("buh"), std::vector<std::string>{"D:\\Склад\\=Склад старый"});
    // Beside its value in Titles, an added entry gets a key of its own, named by the title.
    EXPECT_NE(m.registry.find(Hive::CurrentUser, "Software\\1C\\1Cv7\\7.7\\Склад"), nullptr);
}

TEST(CommandLine, EditTakesEachAccountsEntryOfTheTitleWhereverItIs) {
    Machine m;
    m.entry("admin", "D:\\Склад\\", "Склад");
    m.entry("buh", "E:\\1C\\Склад\\", "СКЛАД");
    // Gives admin's entry its own key, so that the checks below can see it go from the old title
    // to the new one.
    m.registry.createKey(Hive::CurrentUser, "Software\\1C\\1Cv7\\7.7\\Склад");
    // One title finds "Склад" and "СКЛАД" in different folders. With no new path given, each keeps
    // the one it has.
    EXPECT_EQ(m.run({"edit", "/users:me,buh", "/title:склад", "/newtitle:Склад 2026", "/format:csv"}), kDone);
    EXPECT_EQ(m.console.output,
              "account,title,path,action\r\n"
              "admin,Склад 2026,D:\\Склад\\,изменена\r\n"
              "buh,Склад 2026,E:\\1C\\Склад\\,изменена\r\n");
    EXPECT_EQ(m.values("buh"), std::vector<std::string>{"E:\\1C\\Склад\\=Склад 2026"});
    EXPECT_EQ(m.registry.find(Hive::CurrentUser, "Software\\1C\\1Cv7\\7.7\\Склад"), nullptr);
    EXPECT_NE(m.registry.find(Hive::CurrentUser, "Software\\1C\\1Cv7\\7.7\\Склад 2026"), nullptr);
    // The same title and path again change nothing.
    EXPECT_EQ(m.run({"edit", "/users:me", "/title:Склад 2026", "/newpath:D:\\Склад\\"}), kNothingMatched);
}

// A real run's CSV report with each row's action told as a dry run tells
// it: "удалена" as "будет удалена".
std::string wouldBeDone(const std::string& csv) {
    std::string out;
    // start stands at the beginning of a line, and row 0 is the heading, which is copied as it is.
    // Lines must end with "\r\n".
    for (std::size_t start = 0, row = 0; start < csv.size(); ++row) {
        const std::size_t end = csv.find("\r\n", start);
        std::string line = csv.substr(start, end - start);
        // The action is the last field, so the text goes in after the last comma:
        // "C:\Склад\,удалена" becomes "C:\Склад\,будет удалена". An action with a comma of its own
        // would be split in the wrong place.
        if (row) line.insert(line.rfind(',') + 1, "будет ");
        out += line + "\r\n";
        start = end + 2;
    }
    return out;
}

TEST(CommandLine, DryRunReportsWhatTheRunWouldDoAndChangesNothing) {
    // One command line for each command that changes something. A new one of that kind belongs
    // here too.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"restore", "C:\\l.ib", "/users:me,buh"},
          std::vector<std::string>{"delete", "/users:*", "/title:Склад"},
          std::vector<std::string>{"transfer", "/from:buh", "/users:*", "/noname"},
          std::vector<std::string>{"save", "C:\\new.ib", "/users:*"},
          std::vector<std::string>{"add", "/users:*", "/title:Новая", "/path:F:\\Новая\\"},
          std::vector<std::string>{"edit", "/users:*", "/title:Склад", "/newtitle:Склад 2", "/newpath:G:\\"}}) {
        Machine dry, real;
        // Both machines are filled alike, so a difference in the reports can come only from
        // /dry-run.
        for (Machine* m : {&dry, &real}) {
            // Restoring this file has work to do in both accounts: each holds the path already,
            // but under another title.
            m->fileStore.files["C:\\l.ib"] =
                *platform::toCp1251("*admin\r\nD:\\Склад\\\r\nСклад 2\r\n*buh\r\nD:\\Касса\\\r\nКасса\r\n");
            m->entry("admin", "D:\\Склад\\", "Склад");
            m->entry("buh", "C:\\Склад\\", "Склад");
            m->entry("buh", "D:\\Касса\\", "Касса старая");
        }
        std::vector<std::string> inCsv = arguments;
        inCsv.push_back("/format:csv");
        // The real run goes first, as its exit code and report are what the dry run is measured
        // against.
        const int realCode = real.run(inCsv);
        std::vector<std::string> withDryRun = inCsv;
        withDryRun.push_back("/dry-run");
        const int changesBefore = dry.registry.changes();
        EXPECT_EQ(dry.run(withDryRun), realCode) << arguments[0];
        EXPECT_EQ(dry.console.output, wouldBeDone(real.console.output)) << arguments[0];
        // Asks for text after the heading line. Without this, two reports with no rows would agree
        // and prove nothing.
        EXPECT_LT(real.console.output.find("\r\n") + 2, real.console.output.size()) << arguments[0] << ": no rows";
        // "Удалены сведения об 1 ..." becomes "Будут удалены сведения об 1 ...".
        const std::string& done = real.console.errors;
        const std::string& told = dry.console.errors;
        // Finds where the last line begins. Starting at size - 3 skips the closing "\r\n": in
        // "a\r\nb\r\n", of 6 characters, the search goes back from 3 and finds 1, so the line
        // starts at 3. With a single line there is nothing to find and the whole text is taken.
        const std::size_t lastLine = told.rfind("\r\n", told.size() - 3);
        const std::string summary = told.substr(lastLine == std::string::npos ? 0 : lastLine + 2);
        EXPECT_TRUE(summary.starts_with("Пробный запуск, ничего не изменено. Будут ")) << told;
        // The verb differs between the two runs, so the endings are compared from " сведения " on,
        // which covers the counts.
        EXPECT_TRUE(told.ends_with(done.substr(done.rfind(" сведения ")))) << told;
        EXPECT_EQ(dry.registry.changes(), changesBefore) << arguments[0];
        EXPECT_EQ(dry.fileStore.files.count("C:\\new.ib"), 0u) << arguments[0];
    }
}

TEST(CommandLine, NothingMatchedIsOneLineAndNoEmptyTable) {
    struct Case {
        std::vector<std::string> arguments;
        std::string output, errors;
    };
    // A table or CSV with no rows prints nothing, not even a heading, while JSON prints "[]" so
    // that its reader still gets a valid document. The summary goes to the error stream in each
    // case.
    const std::vector<Case> cases = {
        {{"delete", "/users:me", "/title:Z"}, "", "Ничего не удалено\r\n"},
        {{"delete", "/users:me", "/title:Z", "/format:csv"}, "", "Ничего не удалено\r\n"},
        {{"delete", "/users:me", "/title:Z", "/format:json"}, "[]\r\n", "Ничего не удалено\r\n"},
        {{"delete", "/users:me", "/title:Z", "/dry-run"}, "",
         "Пробный запуск, ничего не изменено. Ничего не будет удалено\r\n"},
        {{"edit", "/users:me", "/title:Z", "/newtitle:Y", "/dry-run", "/format:json"}, "[]\r\n",
         "Пробный запуск, ничего не изменено. Ничего не будет изменено\r\n"},
        {{"list", "/users:buh"}, "", "Ничего не найдено\r\n"},
        {{"list", "/users:buh", "/format:json"}, "[]\r\n", "Ничего не найдено\r\n"},
    };
    for (const Case& c : cases) {
        Machine m;
        // admin's one entry matches none of the titles asked for, and buh has none, so both ways
        // of finding nothing are tried.
        m.entry("admin", "D:\\Склад\\", "Склад");
        EXPECT_EQ(m.run(c.arguments), kNothingMatched) << c.arguments[0] << " " << c.arguments.back();
        EXPECT_EQ(m.console.output, c.output) << c.arguments[0] << " " << c.arguments.back();
        EXPECT_EQ(m.console.errors, c.errors) << c.arguments[0] << " " << c.arguments.back();
    }
}

TEST(CommandLine, RegistryErrorEndsTheRunWithWhatWasDoneReported) {
    Machine m;
    m.entry("admin", "D:\\Склад\\", "Склад");
    m.entry("buh", "D:\\Склад\\", "Склад");
    // Refuses a change to any key under buh's SID; rfind with position 0 tests for a prefix.
    // admin's keys do not begin with it and can be changed.
    m.registry.beforeChange = [](const std::string& path, const std::string&) {
        if (path.rfind(kBuhSid, 0) == 0) throw platform::PlatformError("Отказано в доступе.");
    };
    // The order matters: "me" comes first, so its row is already earned when buh's deletion
    // throws, and it must still be printed.
    EXPECT_EQ(m.run({"delete", "/users:me,buh", "/title:Склад", "/format:csv"}), kSystemError);
    EXPECT_EQ(m.console.output, "account,title,path,action\r\nadmin,Склад,D:\\Склад\\,удалена\r\n");
    EXPECT_NE(m.console.errors.find("Отказано в доступе."), std::string::npos);
}

// Each is refused with its reason before anything is written.
TEST(CommandLine, TextAListFileCannotCarryIsRefusedWithItsReason) {
    struct Case {
        std::vector<std::string> arguments;
        int exit;
        const char* reason;
    };
    // A list file has one line for a path and one for a title, and "*" opens a section. A line
    // break would split such a line, and a title "*buh" would read as a heading, so add and edit
    // refuse them at once.
    const std::vector<Case> cases = {
        {{"add", "/users:me", "/title:Ск\nлад", "/path:D:\\Склад\\"}, kBadArguments, "Название содержит перевод строки."},
        {{"add", "/users:me", "/title:Склад", "/path:D:\\Ск\rлад\\"}, kBadArguments, "Путь содержит перевод строки."},
        {{"add", "/users:me", "/title:*buh", "/path:D:\\Склад\\"}, kBadArguments, "как заголовок раздела пользователя"},
        {{"edit", "/users:me", "/title:Зарплата", "/newtitle:Зар\r\nплата"}, kBadArguments, "Название содержит перевод строки."},
        {{"restore", "C:\\bleed.ib"}, kSystemError,
         "Файл C:\\bleed.ib не является файлом списка, ничего не изменено: строка 3: \"*buh\" на месте названия"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        Machine m;
        m.entry("admin", "C:\\ЗП\\", "Зарплата");
        m.fileStore.files["C:\\bleed.ib"] = "*admin\r\nC:\\base1\\\r\n*buh\r\nC:\\ЗП\\\r\nOther\r\n";
        const int changes = m.registry.changes();
        EXPECT_EQ(m.run(c.arguments), c.exit);
        EXPECT_NE(m.console.errors.find(c.reason), std::string::npos) << m.console.errors;
        EXPECT_EQ(m.console.output, "");
        EXPECT_EQ(m.registry.changes(), changes);
    }
}

TEST(CommandLine, SaveWithNothingToSaveKeepsTheOldFileAndAFailedSavePrintsNoRows) {
    Machine m;
    m.entry("admin", "D:\\Склад\\", "Склад");
    m.files.files.insert("C:\\backup.ib");
    m.fileStore.files["C:\\backup.ib"] = "the backup";
    // No entry has this title. Writing an empty list here would destroy the backup.
    EXPECT_EQ(m.run({"save", "C:\\backup.ib", "/title:Скалд"}), kNothingMatched);
    EXPECT_EQ(m.fileStore.files["C:\\backup.ib"], "the backup");
    EXPECT_EQ(m.console.errors, "Ничего не было сохранено: файл C:\\backup.ib оставлен как был.\r\n");
    EXPECT_EQ(m.run({"save", "C:\\none.ib", "/users:buh"}), kNothingMatched);  // buh has no entries
    EXPECT_EQ(m.fileStore.files.count("C:\\none.ib"), 0u);

    // From here the store fails when a write is committed, after the rows to save are known. None
    // of them may be reported as "сохранена".
    m.fileStore.failCommit = true;
    EXPECT_EQ(m.run({"save", "C:\\backup.ib", "/format:csv"}), kSystemError);
    EXPECT_EQ(m.console.output.find("сохранена"), std::string::npos) << m.console.output;
    EXPECT_EQ(m.fileStore.files["C:\\backup.ib"], "the backup");
}

TEST(CommandLine, RestoreTellsWhyNothingOrNotAllWasDone) {
    Machine m;
    m.entry("admin", "C:\\ЗП\\", "Зарплата");
    // The admin section has one title under two paths: the first pair is already in the registry,
    // the second clashes with it by title.
    m.fileStore.files["C:\\l.ib"] = *platform::toCp1251(
        "*Кадры\r\nE:\\К\\\r\nК\r\n*admin\r\nC:\\ЗП\\\r\nЗарплата\r\nD:\\ЗП\\\r\nЗарплата\r\n");
    // No section for the account: the sections the file has are named.
    EXPECT_EQ(m.run({"restore", "C:\\l.ib", "/section:Кадыр", "/format:csv"}), kRefused);
    EXPECT_NE(m.console.output.find("пропущена: нет раздела \"\"*Кадыр\"\": в файле разделы \"\"Кадры\"\", \"\"admin\"\""),
              std::string::npos)
        << m.console.output;
    // A conflict with the account's entry, named; with /nopath the title keeps its path.
    EXPECT_EQ(m.run({"restore", "C:\\l.ib", "/nopath", "/format:csv"}), kRefused);
    EXPECT_NE(m.console.output.find("пропущена: у пользователя есть \"\"Зарплата\"\" в C:\\ЗП\\"), std::string::npos)
        << m.console.output;
    EXPECT_EQ(m.values("admin"), std::vector<std::string>{"C:\\ЗП\\=Зарплата"});
    // Read whole, and everything there already: nothing to do.
    EXPECT_EQ(m.run({"restore", "C:\\l.ib"}), kDone);
    EXPECT_EQ(m.run({"restore", "C:\\l.ib"}), kNothingMatched);
    // Edit's clash names the entry that holds the path.
    m.entry("admin", "F:\\Склад\\", "Склад");
    // Relies on the restore above, which left "Зарплата" in D:\ЗП\. The new path is that one in
    // another case.
    EXPECT_EQ(m.run({"edit", "/users:me", "/title:Склад", "/newpath:d:\\зп\\", "/format:csv"}), kRefused);
    EXPECT_NE(m.console.output.find("пропущена: у пользователя есть \"\"Зарплата\"\" в D:\\ЗП\\"), std::string::npos)
        << m.console.output;
}

TEST(CommandLine, ATitleTooLongForAKeyIsAddedAsAValueAndTheReportSaysSo) {
    Machine m;
    // Above the 255 characters a registry key's name may have, though a value's data can hold it.
    const std::string title(300, 'x');
    EXPECT_EQ(m.run({"add", "/users:me", "/title:" + title, "/path:D:\\Long\\", "/format:csv"}), kDone);
    EXPECT_EQ(m.values("admin"), std::vector<std::string>{"D:\\Long\\=" + title});
    // The entry has no key of its own, and that does not make the run fail.
    EXPECT_FALSE(m.registry.find(Hive::CurrentUser, "Software\\1C\\1Cv7\\7.7\\" + title));
    EXPECT_NE(m.console.output.find("добавлена, без ключа информационной базы: название длиннее 255 знаков"),
              std::string::npos)
        << m.console.output;
}

TEST(DryRunRegistry, LaterReadsSeeTheRunsChangesAndRemovedTrees) {
    MemoryRegistry real;
    FoldingTextRules rules;
    // Filled straight into the real registry, below the layer under test, so that there is
    // something to hide and something to remove.
    real.setValue(Hive::CurrentUser, "A\\Titles", "p1", "one");
    real.setValue(Hive::CurrentUser, "A\\База\\Sub", "x", "y");
    DryRunRegistry dry(real, rules);
    {
        // Opened in another case than the key was made with: the layer must take both spellings
        // for one key, or the reads below would miss the changes.
        auto key = dry.openForWrite(Hive::CurrentUser, "a\\titles");
        key->writeString("p2", "two");
        // p1 exists in the real registry alone. Removing it hides it from later reads, and the
        // answer is true because it could be seen until then; p9 was never there.
        EXPECT_TRUE(key->removeValue("P1"));
        EXPECT_FALSE(key->removeValue("p9"));
    }
    // p1 is hidden, and p2 exists in the dry run alone.
    EXPECT_EQ(dry.openForRead(Hive::CurrentUser, "A\\Titles")->valueNames(), std::vector<std::string>{"p2"});
    EXPECT_TRUE(dry.removeTree(Hive::CurrentUser, "A\\БАЗА"));
    // Removing a key takes its subkeys along, so Sub must be gone although the real registry still
    // has it.
    EXPECT_EQ(dry.openForRead(Hive::CurrentUser, "A\\База\\Sub"), nullptr);
    // A second removal finds the key already gone and says so, as a real registry would.
    EXPECT_FALSE(dry.removeTree(Hive::CurrentUser, "A\\База"));
    // Made again after its removal, a key starts empty.
    dry.openForWrite(Hive::CurrentUser, "A\\База\\Sub")->writeString("n", "v");
    EXPECT_EQ(dry.openForRead(Hive::CurrentUser, "A\\База\\Sub")->readString("N"), "v");
    // Just "n" is there. The real key's "x" must not show through again once the path is made
    // anew.
    EXPECT_EQ(dry.openForRead(Hive::CurrentUser, "A\\База\\Sub")->valueNames().size(), 1u);
    // The values set up at the top do not count as changes, so zero means that nothing of the dry
    // run got through.
    EXPECT_EQ(real.changes(), 0);
    EXPECT_EQ(real.find(Hive::CurrentUser, "A\\Titles")->values.size(), 1u);
}

namespace {

// Folders answered at once, but for one server that answers only when told.
struct SlowServerFiles : MemoryFiles {
    // Atomic because the test's thread sets it while probing threads read it.
    std::atomic<bool> release{false};
    bool folderExists(const std::string& path) override {
        if (path.rfind("\\\\dead\\", 0) == 0) {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return true;
        }
        // "C:\" counts as a folder so that the parent of the quick paths exists. Otherwise it
        // would answer "no" for them, and "C:\yes" with them.
        return path == "C:\\" || path.find("yes") != std::string::npos;
    }
};

}  // namespace

TEST(FolderProbe, AServerThatDoesNotAnswerCostsTheTimeOutAndHoldsUpNoOther) {
    SlowServerFiles files;
    std::vector<std::string> paths{"\\\\dead\\a", "\\\\dead\\b"};
    // Two paths stand before these, so the parity holds: index 2 is "C:\no", index 3 is "C:\yes",
    // and the last loop expects true at the odd places.
    for (int i = 0; i < 40; ++i) paths.push_back(i % 2 ? "C:\\yes" : "C:\\no");
    const auto started = std::chrono::steady_clock::now();
    const auto answers = probeFolders(files, paths, std::chrono::milliseconds(200), 2);
    const auto took = std::chrono::steady_clock::now() - started;
    // Lets the calls still waiting come to an end. It is set after the time is taken and before
    // the ASSERT, which could leave the test early.
    files.release = true;
    // Well above the 200 ms time-out, to allow for a slow machine, yet a probe that waited for the
    // server would not come back at all.
    EXPECT_LT(took, std::chrono::seconds(2));
    ASSERT_EQ(answers.size(), paths.size());
    // No value means that no answer came in time, which is kept apart from false, a folder known
    // to be missing.
    EXPECT_EQ(answers[0], std::nullopt);
    EXPECT_EQ(answers[1], std::nullopt);
    for (std::size_t i = 2; i < paths.size(); ++i) EXPECT_EQ(answers[i], i % 2 == 1) << paths[i];
}

// Folders that share a parent which is no folder are answered by it alone;
// a parent the system cannot tell about leaves them to be asked each.
TEST(FolderProbe, AParentThatIsNoFolderAnswersForEveryFolderInIt) {
    MemoryFiles files;
    // "D:\Базы\" is not listed itself but has to count as a folder, since "D:\Базы\ЗП\" in it must
    // still be asked about.
    files.folders = {"D:\\Базы\\Склад\\", "E:\\Закрыто\\Склад\\"};
    files.files = {"F:\\файл"};
    // The parent gives an error, not a "no", so it settles nothing for the two folders in it.
    files.checkErrors["E:\\Закрыто\\"] = "Отказано в доступе.";
    const std::vector<std::string> paths{"C:\\Нет\\А\\",        "C:\\Нет\\Б\\",        "D:\\Базы\\Склад\\",
                                         "D:\\Базы\\ЗП\\",       "E:\\Закрыто\\Склад\\", "E:\\Закрыто\\ЗП\\",
                                         "F:\\файл\\А\\",       "F:\\файл\\Б\\",       "G:\\Одна\\"};
    const auto answers = probeFolders(files, paths, std::chrono::seconds(5), 2);
    const std::vector<std::optional<bool>> expected{false, false, true, false, true, false, false, false, false};
    EXPECT_EQ(answers, expected);
    // A set, as it matters which folders were asked about and not in what order.
    const std::set<std::string> asked(files.folderQueries.begin(), files.folderQueries.end());
    for (const char* unasked : {"C:\\Нет\\А\\", "C:\\Нет\\Б\\", "F:\\файл\\А\\", "F:\\файл\\Б\\"})
        EXPECT_EQ(asked.count(unasked), 0u) << unasked;
    for (const char* each : {"D:\\Базы\\ЗП\\", "E:\\Закрыто\\ЗП\\", "G:\\Одна\\"})
        EXPECT_EQ(asked.count(each), 1u) << each;
}

TEST(CommandLine, ListOfTheRunningAccountLooksUpNoOtherAccountAndGivesTheSameRows) {
    Machine m;
    m.entry("admin", "D:\\Склад\\", "Склад");
    m.entry("admin", "C:\\ЗП\\", "Зарплата");
    m.files.folders.insert("C:\\ЗП\\");
    // ASSERT, because this report is what the next run is compared with.
    ASSERT_EQ(m.run({"list", "/users:admin", "/format:csv"}), kDone);
    const std::string named = m.console.output;
    // Shows that asking about accounts does leave a trace, so the empty list at the end means
    // something. It is cleared below so that it counts the second run alone.
    EXPECT_FALSE(m.accounts.serversAsked.empty());
    m.accounts.serversAsked.clear();

    EXPECT_EQ(m.run({"list", "/format:csv"}), kDone);
    EXPECT_EQ(m.console.output, named);
    EXPECT_EQ(m.console.output,
              "account,title,path,exists\r\n"
              "admin,Зарплата,C:\\ЗП\\,true\r\n"
              "admin,Склад,D:\\Склад\\,false\r\n");
    EXPECT_TRUE(m.accounts.serversAsked.empty());
    EXPECT_EQ(m.console.errors, "");
}

TEST(CommandLine, ListGivesEveryAccountsRowsByTitleInEachFormat) {
    Machine m;
    // The comma and the quotes make CSV quote the field and JSON escape it.
    m.entry("admin", "D:\\Склад\\", "Склад, \"главный\"");
    m.entry("admin", "C:\\ЗП\\", "Зарплата");
    m.entry("admin", "E:\\зп 2\\", "зарплата");  // equal titles keep the registry's order
    // A leading tab is printed as it is in the table and in CSV, and as \t in JSON. The leading
    // blank of the next title makes CSV quote the field.
    m.entry("admin", "F:\\Tab\\", "\tс табуляцией");
    m.entry("admin", "G:\\a\\b\\", " с пробелом");
    // By title this would come before "Зарплата", but rows are grouped by account first, so it
    // ends the list.
    m.entry("buh", "C:\\ЗП\\", "Бухгалтерия предприятия");
    m.files.folders.insert("C:\\ЗП\\");
    m.files.folders.insert("G:\\a\\b\\");
    // The table's widths count characters, not UTF-8 bytes: "Бухгалтерия предприятия" has 23, so
    // the paths start 25 places after the titles do. The tab counts as one character, however wide
    // it is shown.
    const std::vector<std::pair<const char*, const char*>> formats{
        {"/format:table",
         "Пользователь  Название                 Путь       Папка\r\n"
         "admin         \tс табуляцией            F:\\Tab\\    нет\r\n"
         "admin          с пробелом              G:\\a\\b\\    да\r\n"
         "admin         Зарплата                 C:\\ЗП\\     да\r\n"
         "admin         зарплата                 E:\\зп 2\\   нет\r\n"
         "admin         Склад, \"главный\"         D:\\Склад\\  нет\r\n"
         "buh           Бухгалтерия предприятия  C:\\ЗП\\     да\r\n"},
        {"/format:csv",
         "account,title,path,exists\r\n"
         "admin,\tс табуляцией,F:\\Tab\\,false\r\n"
         "admin,\" с пробелом\",G:\\a\\b\\,true\r\n"
         "admin,Зарплата,C:\\ЗП\\,true\r\n"
         "admin,зарплата,E:\\зп 2\\,false\r\n"
         "admin,\"Склад, \"\"главный\"\"\",D:\\Склад\\,false\r\n"
         "buh,Бухгалтерия предприятия,C:\\ЗП\\,true\r\n"},
        {"/format:json",
         "[\r\n"
         "  {\"account\": \"admin\", \"title\": \"\\tс табуляцией\", \"path\": \"F:\\\\Tab\\\\\", \"exists\": false},\r\n"
         "  {\"account\": \"admin\", \"title\": \" с пробелом\", \"path\": \"G:\\\\a\\\\b\\\\\", \"exists\": true},\r\n"
         "  {\"account\": \"admin\", \"title\": \"Зарплата\", \"path\": \"C:\\\\ЗП\\\\\", \"exists\": true},\r\n"
         "  {\"account\": \"admin\", \"title\": \"зарплата\", \"path\": \"E:\\\\зп 2\\\\\", \"exists\": false},\r\n"
         "  {\"account\": \"admin\", \"title\": \"Склад, \\\"главный\\\"\", \"path\": \"D:\\\\Склад\\\\\", \"exists\": false},\r\n"
         "  {\"account\": \"buh\", \"title\": \"Бухгалтерия предприятия\", \"path\": \"C:\\\\ЗП\\\\\", \"exists\": true}\r\n"
         "]\r\n"},
    };
    for (const auto& [format, expected] : formats) {
        EXPECT_EQ(m.run({"list", "/users:admin,buh", format}), kDone) << format;
        // The whole text is compared, so a change of spacing, order or line ends fails here as
        // well.
        EXPECT_EQ(m.console.output, expected) << format;
        EXPECT_EQ(m.console.errors, "") << format;
    }
}
