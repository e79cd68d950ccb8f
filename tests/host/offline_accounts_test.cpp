/*
 * Drives the main window on a simulated machine to check how the list of an account is reached,
 * changed and let go when its registry hive may not be loaded. A hive already in the registry is
 * used first, then the profile's hive file, loaded under a name of the program's own, and last a
 * logon with a password. Tests that go through panels or prompts queue the user's coming steps on
 * the loop first and then make the choice that opens them. Results are read from the registry,
 * from the log of load and unload calls, and from the hive file once it is unloaded.
 */
#include <gtest/gtest.h>

#include "app/actions/account_run.h"
#include "app_fixture.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;
using platform::headless::RecordingCanvas;

constexpr const char* kBuhSid = "S-1-5-21-7-1001";
constexpr const char* kKadrySid = "S-1-5-21-7-1002";
constexpr const char* kSkladSid = "S-1-5-21-7-1003";
constexpr const char* kBuhFile = "C:\\Users\\buh\\NTUSER.DAT";
// The key under Hive::Users that buh's hive file is loaded at, his SID behind a prefix. The
// expected load and unload calls are built from it, and the "Tilvar-Default" literals further down
// repeat the prefix.
constexpr const char* kBuhLoaded = "Tilvar-S-1-5-21-7-1001";
// Serves as the row's text, as the name switchTo finds the account by, and as the account named in
// the report, so all three have to agree.
constexpr const char* kDefaultRow = "Новые пользователи (профиль по умолчанию)";
constexpr const char* kDefaultFile = "C:\\Users\\Default\\NTUSER.DAT";

// admin runs the program, elevated. buh has never logged on: only the hive
// file of the profile holds his list. kadry is logged on and has a profile
// file too. sklad has no profile yet: only the password "secret" reaches him.
struct Offline : Machine {
    // The order of addAccount calls fixes the rows the tests tick by number: admin 0, buh 1, kadry
    // 2, sklad 3, and the default profile 4 when it is listed.
    Offline() {
        addAccount("admin", "S-1-5-21-7-500", true);
        addAccount("buh", kBuhSid);
        addAccount("kadry", kKadrySid, true);
        addAccount("sklad", kSkladSid);
        title(Hive::CurrentUser, "", "C:\\1C\\Админ\\", "Админ");
        addProfile(kBuhSid, "buh", {"C:\\1C\\Бух\\", "Бухгалтерия"});
        // The file's entry differs from the one in the registry below, so the rows shown tell
        // which of the two sources was read.
        addProfile(kKadrySid, "kadry", {"C:\\1C\\Старые кадры\\", "Из файла"});
        title(Hive::Users, std::string(kKadrySid) + "\\", "C:\\1C\\Кадры\\", "Кадры");
        processes.passwords = {{"sklad", "secret"}};
        // Stands in for the profile that a logon brings into the registry: the user's SID key gets
        // one entry named after him. The lambda keeps this fixture's address, and at() throws for
        // a user without a SID.
        processes.onLogon = [this](const std::string& user) {
            title(Hive::Users, accounts.sids.at(user) + "\\", "C:\\1C\\" + user + "\\", "База " + user);
        };
    }
    MainWindow& w() { return *window; }
    void switchTo(const std::string& name) { w().accountSelector.userChoose(w().accounts().find(name, rules)); }
    bool loadedUnderOurName() const { return registry.find(Hive::Users, kBuhLoaded) != nullptr; }
    std::vector<std::string> errors() const { return dialogs.texts(Box::Kind::Error); }
    ui::Color rowColour(const std::string& name) {
        // The colour given to the canvas is what a row without a colour of its own is drawn in, so
        // 0x111111 coming back means the row was not set apart.
        RecordingCanvas canvas(0x111111);
        w().accountSelector.onDrawItem(w().accounts().find(name, rules), canvas, {}, false);
        return canvas.lines.at(0).color;
    }
    // Save of admin's one entry, the users panel ticking these rows as
    // well; then the user's later steps.
    void saveWith(std::vector<int> rows, std::vector<std::function<void()>> later = {}) {
        // Marks the first row of the list on show, so admin's list has to be the current one when
        // this is called.
        w().infobaseList.userToggle(0);
        // Nothing here runs yet: the panel exists for the user only once choose is under way, and
        // the queued steps are played from inside it. Queuing them after choose would leave the
        // panel without an answer.
        loop.then([this, rows] {
            for (int row : rows) {
                w().usersPanel.accountList.userSelect(row);
                w().usersPanel.accountList.userToggle(row);
            }
            w().usersPanel.okButton.userClick();
        });
        for (auto& step : later) loop.then(std::move(step));
        // The answer to the file dialog has to be ready before the command starts, since choose
        // returns only when the whole action is over.
        dialogs.fileNames = {"C:\\out\\Bases.ib"};
        choose(Command::Save);
    }
    void closeReport() { w().reportPanel.okButton.userClick(); }
};

TEST(OfflineAccounts, ReachedLoadedFirstThenFromTheHiveFileThenWithThePassword) {
    struct Case {
        const char* account;
        bool privileged;
        std::vector<std::string> rows;
        std::vector<std::string> hiveCalls;
        std::vector<std::string> logons;
    };
    // The last case shares its account with the second and differs only in elevation, which shows
    // that the hive file is tried only with the privilege. Its logon is listed although it fails:
    // "secret" is sklad's password, and attempts are recorded whether they succeed or not.
    const std::vector<Case> cases = {
        {"kadry", true, {"Кадры"}, {}, {}},
        {"buh", true, {"Бухгалтерия"}, {std::string("load ") + kBuhLoaded + " " + kBuhFile}, {}},
        {"sklad", true, {"База sklad"}, {}, {"sklad"}},
        {"buh", false, {}, {}, {"buh"}},  // not elevated: the password's way, refused here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.account) + (c.privileged ? " elevated" : " not elevated"));
        Offline m;
        m.hiveFiles.privileged = c.privileged;
        m.start();
        // Queued for every case, but needed only where switchTo opens the password prompt and
        // waits in it.
        m.loop.then([&] { m.w().passwordPrompt.passwordField.userSetText("secret"); });
        m.loop.then([&] { m.key(ui::key::Enter); });
        m.switchTo(c.account);
        EXPECT_EQ(m.rows(), c.rows);
        EXPECT_EQ(m.hiveFiles.calls, c.hiveCalls);
        std::vector<std::string> logons;
        for (const auto& logon : m.processes.logons) logons.push_back(logon.user);
        EXPECT_EQ(logons, c.logons);
    }
}

// Follows one hive through showing, showing again and leaving, with the row colour and the hint
// checked at each stage. The colour depends on how the account can be reached, so buh's stays the
// same after loading, while the hint changes with the list on show.
TEST(OfflineAccounts, ShownListHoldsTheHiveUnderOurOwnNameAndSwitchingAwayUnloadsIt) {
    Offline m;
    m.start();
    EXPECT_EQ(m.rowColour("buh"), 0xA00000u);  // loadable: drawn apart before it is loaded
    EXPECT_EQ(m.rowColour("kadry"), 0x111111u);
    EXPECT_EQ(m.rowColour("sklad"), 255u);
    EXPECT_EQ(m.w().accountSelector.hint().find("файла"), std::string::npos);

    m.switchTo("buh");
    EXPECT_TRUE(m.loadedUnderOurName());
    EXPECT_EQ(m.registry.find(Hive::Users, kBuhSid), nullptr);  // the SID stays Windows' own
    EXPECT_EQ(m.rowColour("buh"), 0xA00000u);
    EXPECT_NE(m.w().accountSelector.hint().find("временный профиль"), std::string::npos);
    m.switchTo("buh");  // shown again: the hive stays as it is
    EXPECT_EQ(m.hiveFiles.calls.size(), 1u);

    m.switchTo("admin");
    EXPECT_FALSE(m.loadedUnderOurName());
    EXPECT_EQ(m.hiveFiles.calls.back(), std::string("unload ") + kBuhLoaded);
    EXPECT_EQ(m.w().accountSelector.hint().find("файла"), std::string::npos);
    EXPECT_TRUE(m.dialogs.boxes.empty());
}

// Calls the account runner directly, without panels, so that the step's own write is all that can
// change the list.
TEST(OfflineAccounts, WhatAStepWritesIsInTheHiveFileOnceUnloaded) {
    Offline m;
    m.start();
    Report report;
    runForAccounts(
        m.w(), ActionContext{m.registry, m.rules}, {"buh"},
        [&](const AccountTarget& account, Report&) {
            EXPECT_EQ(account.entries.size(), 1u);
            // The path is built from the account's root, which here leads into the hive loaded
            // under the program's name and not to buh's SID. The handle is a temporary, released
            // at the end of this statement and so before the hive is unloaded.
            m.registry.openForWrite(account.root.hive, account.root.key(kTitles))->writeString("D:\\Новая\\", "Новая");
        },
        report);
    EXPECT_FALSE(m.loadedUnderOurName());
    // Inside the file the key has no account prefix: what was written under the loaded name plus
    // kTitles is found at kTitles alone.
    const auto* written = m.hiveFiles.files.at(kBuhFile).find(Hive::Users, kTitles);
    ASSERT_NE(written, nullptr);
    // The profile's own entry keeps position 0 and the new one is appended at 1.
    ASSERT_EQ(written->values.size(), 2u);
    EXPECT_EQ(written->values[1].name, "D:\\Новая\\");
    EXPECT_EQ(written->values[1].data, "Новая");
}

// Each block ends the action in another way and expects the same log, one load and one unload, so
// a second load or a forgotten unload fails it.
TEST(OfflineAccounts, EveryEndOfAnActionUnloadsWhatItLoaded) {
    const std::string load = std::string("load ") + kBuhLoaded + " " + kBuhFile;
    const std::string unload = std::string("unload ") + kBuhLoaded;
    {
        SCOPED_TRACE("success");
        Offline m;
        m.start();
        m.saveWith({1}, {[&] { m.closeReport(); }});
        EXPECT_EQ(m.hiveFiles.calls, (std::vector<std::string>{load, unload}));
        EXPECT_NE(m.fileStore.files.at("C:\\out\\Bases.ib").find("*buh"), std::string::npos);
    }
    {
        SCOPED_TRACE("error in the step");
        Offline m;
        m.start();
        // Denied under the loaded name, so the load itself succeeds and the failure comes while
        // the hive is in, which is when it could be left behind.
        m.registry.denyKey(Hive::Users, std::string(kBuhLoaded) + "\\" + kTitles, "Отказано в доступе");
        m.saveWith({1});
        EXPECT_EQ(m.hiveFiles.calls, (std::vector<std::string>{load, unload}));
        EXPECT_EQ(m.errors(), (std::vector<std::string>{"Отказано в доступе"}));
        // The window is disabled during an action and has to be usable again after an error.
        EXPECT_TRUE(m.w().enabled());
    }
    {
        SCOPED_TRACE("cancelled prompt of the next account");
        Offline m;
        m.start();
        // Starts as true so that the check below also fails if the step that sets it never runs.
        bool loadedAtPrompt = true;
        m.w().infobaseList.userToggle(0);
        m.loop.then([&] {
            for (int row : {1, 3}) {
                m.w().usersPanel.accountList.userSelect(row);
                // Ticking sklad waits inside his prompt, and the two password steps queued below
                // are played there. Only then does control come back here to remove his key, which
                // makes the run ask for him a second time.
                m.w().usersPanel.accountList.userToggle(row);  // sklad is asked for his password
            }
            m.registry.removeKey(Hive::Users, kSkladSid);  // and his holder ends before the run
            m.w().usersPanel.okButton.userClick();
        });
        m.loop.then([&] { m.w().passwordPrompt.passwordField.userSetText("secret"); });
        m.loop.then([&] { m.key(ui::key::Enter); });
        m.loop.then([&] {
            loadedAtPrompt = m.loadedUnderOurName();
            m.w().passwordPrompt.cancelButton.userClick();
        });
        m.loop.then([&] { m.closeReport(); });
        m.dialogs.fileNames = {"C:\\out\\Bases.ib"};
        m.choose(Command::Save);
        EXPECT_TRUE(m.loop.scriptDone());
        // The one logon is from the ticking; the second prompt was cancelled before a password was
        // tried.
        EXPECT_EQ(m.processes.logons.size(), 1u);
        EXPECT_FALSE(loadedAtPrompt);  // buh's hive went with his step, before sklad was asked for
        EXPECT_EQ(m.hiveFiles.calls, (std::vector<std::string>{load, unload}));
    }
    {
        SCOPED_TRACE("close request while the next account's prompt waits, buh shown");
        Offline m;
        m.start();
        // Here the hive is loaded because buh's list is on show, so it is the closing of the
        // window that has to unload it.
        m.switchTo("buh");
        m.w().infobaseList.userToggle(0);
        m.loop.then([&] {
            m.w().usersPanel.accountList.userSelect(3);
            m.w().usersPanel.accountList.userToggle(3);  // sklad: his prompt waits
        });
        m.loop.then([&] { m.w().userCloseRequest(); });
        m.choose(Command::Save);
        EXPECT_TRUE(m.w().closed());
        EXPECT_EQ(m.hiveFiles.calls, (std::vector<std::string>{load, unload}));
        EXPECT_FALSE(m.loadedUnderOurName());
    }
}

TEST(OfflineAccounts, RefusedLoadIsToldAndLeavesTheAccountUnreachableAndTheRegistryAlone) {
    Offline m;
    m.hiveFiles.refusedLoads[kBuhFile] = "процесс не может получить доступ к файлу";
    m.start();
    // Counted after start, so that only what the switch does to the registry is measured.
    const int changesBefore = m.registry.changes();
    m.switchTo("buh");
    EXPECT_TRUE(m.rows().empty());
    EXPECT_EQ(m.errors(), (std::vector<std::string>{
                              "Реестр пользователя \"buh\" не загружен из файла профиля: Файл "
                              "\"C:\\Users\\buh\\NTUSER.DAT\": процесс не может получить доступ к файлу"}));
    EXPECT_FALSE(m.loadedUnderOurName());
    EXPECT_EQ(m.registry.changes(), changesBefore);
    EXPECT_TRUE(m.processes.logons.empty());  // no password is asked for instead
}

TEST(OfflineAccounts, FailedUnloadIsRetriedOnceThenToldByNameAndTriedAgainAtTheEnd) {
    struct Case {
        int failingUnloads;
        bool toldAtSwitch;
        int unloadsAtEnd;
    };
    // Each unload is tried twice in a row. With 1 failure the second try at the switch succeeds: 2
    // calls, nothing told. With 2 both tries fail and it is told, then the close succeeds at once:
    // 3 calls. With 4 the close fails twice as well: 4 calls, two messages, and the hive stays
    // loaded.
    for (const Case& c : {Case{1, false, 2}, Case{2, true, 3}, Case{4, true, 4}}) {
        SCOPED_TRACE(c.failingUnloads);
        Offline m;
        m.start();
        m.switchTo("buh");
        // Set only now, with the hive already loaded, so the failures fall on the switch away and
        // on the close.
        m.hiveFiles.failingUnloads = c.failingUnloads;
        m.switchTo("admin");
        EXPECT_EQ(m.loadedUnderOurName(), c.toldAtSwitch);
        ASSERT_EQ(m.errors().size(), c.toldAtSwitch ? 1u : 0u);
        if (c.toldAtSwitch) {
            // Only the beginning is compared, as the reason for the failure follows the colon.
            EXPECT_EQ(m.errors()[0].rfind("Реестр пользователя \"buh\" не выгружен в файл профиля: ", 0), 0u);
        }
        m.w().userCloseRequest();
        int unloads = 0;
        for (const auto& call : m.hiveFiles.calls) unloads += call.rfind("unload ", 0) == 0;
        EXPECT_EQ(unloads, c.unloadsAtEnd);
        // Four failures in a row outlast the retry at the end too: told again.
        EXPECT_EQ(m.loadedUnderOurName(), c.failingUnloads == 4);
        EXPECT_EQ(m.errors().size(), c.failingUnloads == 4 ? 2u : c.toldAtSwitch ? 1u : 0u);
    }
}

TEST(OfflineAccounts, DefaultProfileIsTheLastRowWhenElevatedAndItsHiveFileExists) {
    struct Case {
        const char* what;
        bool privileged;
        const char* defaultValue;  // ProfileList's Default, or none
        const char* file;
        bool listed;
    };
    // The second case needs %SystemDrive% expanded to C: to find its file. In the third the usual
    // file exists, but ProfileList's value wins and there is no falling back to it.
    const std::vector<Case> cases = {
        {"default folder", true, nullptr, kDefaultFile, true},
        {"folder named by ProfileList", true, "%SystemDrive%\\Profiles\\Default User", "C:\\Profiles\\Default User\\NTUSER.DAT", true},
        {"ProfileList names another folder", true, "D:\\Default", kDefaultFile, false},
        {"not elevated", false, nullptr, kDefaultFile, false},
        {"no hive file", true, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Offline m;
        m.hiveFiles.privileged = c.privileged;
        if (c.defaultValue) m.registry.setValue(Hive::LocalMachine, kProfileListKey, "Default", c.defaultValue);
        if (c.file) m.addHiveFile(c.file, {"C:\\1C\\Общая\\", "Общая"});
        m.start();
        // When the default profile is not listed, the last row is an ordinary account, so
        // comparing its text covers both outcomes.
        const int last = m.w().accountSelector.count() - 1;
        EXPECT_EQ(m.w().accountSelector.rowText(last) == kDefaultRow, c.listed);
    }
}

TEST(OfflineAccounts, DefaultProfileListIsShownAndAnActionReachesIt) {
    Offline m;
    // The strings go in pairs, path and then title. "Админ" has another path here than in admin's
    // own list, so the save below can match it by title only.
    m.addHiveFile(kDefaultFile, {"C:\\1C\\Общая\\", "Общая", "D:\\1C\\Админ\\", "Админ"});
    m.start();
    m.switchTo(kDefaultRow);
    EXPECT_EQ(m.rows(), (std::vector<std::string>{"Админ", "Общая"}));
    EXPECT_NE(m.registry.find(Hive::Users, "Tilvar-Default"), nullptr);
    m.switchTo("admin");
    std::vector<std::string> reportAccounts;
    m.saveWith({4}, {[&] {
                   const ui::Grid& grid = m.w().reportPanel.rows;
                   // Row 0 of the grid is its heading, so the accounts start at row 1.
                   for (int row = 1; row < grid.rowCount(); ++row) reportAccounts.push_back(grid.cell(row, 0));
                   m.closeReport();
               }});
    // The marked entry's title is in the default profile's list too.
    EXPECT_EQ(reportAccounts, (std::vector<std::string>{"admin", kDefaultRow}));
    const std::string load = std::string("load Tilvar-Default ") + kDefaultFile;
    // The first pair of calls comes from showing the list and leaving it, the second from the
    // save, which loads the hive anew.
    EXPECT_EQ(m.hiveFiles.calls, (std::vector<std::string>{load, "unload Tilvar-Default", load, "unload Tilvar-Default"}));
    EXPECT_TRUE(m.processes.logons.empty());
    EXPECT_TRUE(m.dialogs.boxes.empty());
}

TEST(OfflineAccounts, DeleteFromTheDefaultProfileIsInItsHiveFileOnceUnloaded) {
    Offline m;
    m.addHiveFile(kDefaultFile, {"C:\\1C\\Общая\\", "Общая", "C:\\1C\\Админ\\", "Админ"});
    m.start();
    // Switched off before the command so that no confirmation has to be answered among the queued
    // steps.
    m.w().settings().confirmDelete = false;
    m.w().infobaseList.userToggle(0);  // Админ
    m.loop.then([&] {
        m.w().usersPanel.accountList.userSelect(4);
        m.w().usersPanel.accountList.userToggle(4);
        m.w().usersPanel.okButton.userClick();
    });
    m.loop.then([&] { m.closeReport(); });
    m.choose(Command::Delete);
    EXPECT_TRUE(m.loop.scriptDone());
    EXPECT_EQ(m.registry.find(Hive::Users, "Tilvar-Default"), nullptr);
    // Read from the file's contents, not the registry: the deletion counts only if the unload
    // carried it there, with the unmarked entry left in place.
    const auto* titles = m.hiveFiles.files.at(kDefaultFile).find(Hive::Users, kTitles);
    ASSERT_NE(titles, nullptr);
    ASSERT_EQ(titles->values.size(), 1u);
    EXPECT_EQ(titles->values[0].data, "Общая");
}

}  // namespace
