#include <gtest/gtest.h>

#include "app_fixture.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;
using platform::headless::RecordingCanvas;

constexpr const char* kBuhSid = "S-1-5-21-7-1001";
constexpr const char* kKadrySid = "S-1-5-21-7-1002";

// admin runs the program; buh's hive is loaded, kadry's is not.
struct Office : Machine {
    Office() {
        addAccount("buh", kBuhSid, true);
        addAccount("admin", "S-1-5-21-7-500", true);
        addAccount("kadry", kKadrySid, false);
        title(Hive::CurrentUser, "", "D:\\B\\", "Beta");
        title(Hive::CurrentUser, "", "C:\\A\\", "alpha");
        title(Hive::CurrentUser, "", "E:\\C\\", "Gamma");
        title(Hive::Users, std::string(kBuhSid) + "\\", "\\\\srv\\1c\\Зарплата\\", "Зарплата");
    }
};

TEST(MainWindow, StartsOnTheRunningAccountWithItsSortedList) {
    Office m;
    TfmTilvar& w = m.start();
    EXPECT_EQ(w.caption, "Tilvar");
    EXPECT_EQ(w.cbUsers.current(), 1);
    EXPECT_EQ(m.rows(), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
    EXPECT_EQ(w.shownList().BasePaths(), (std::vector<std::string>{"C:\\A\\", "D:\\B\\", "E:\\C\\"}));
    EXPECT_EQ(w.lbBases.current(), 0);
    EXPECT_EQ(w.lbBasePath.text(), "C:\\A\\");
    EXPECT_EQ(w.sbBases.text(), "Всего информационных баз: 3 , помечено: 0");
    EXPECT_TRUE(w.lbBases.focused());
    EXPECT_TRUE(m.dialogs.boxes.empty());
}

TEST(MainWindow, RunningAccountIsReadFromItsOwnHiveEvenWhenVisibleUnderUsers) {
    Office m;
    m.title(Hive::Users, "S-1-5-21-7-500\\", "X:\\", "copy under HKEY_USERS");
    m.start();
    EXPECT_EQ(m.rows(), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
}

TEST(MainWindow, SwitchShowsALoadedHiveAndEmptiesForAnUnloadedOne) {
    Office m;
    TfmTilvar& w = m.start();
    w.cbUsers.userChoose(0);
    EXPECT_EQ(m.rows(), std::vector<std::string>{"Зарплата"});
    EXPECT_EQ(w.lbBasePath.text(), "\\\\srv\\1c\\Зарплата\\");
    m.loop.then([&] { w.pnPass.btCancel.userClick(); });  // kadry's hive is not loaded: it asks
    w.cbUsers.userChoose(2);
    EXPECT_TRUE(m.rows().empty());
    EXPECT_TRUE(w.shownList().BasePaths().empty());
    EXPECT_EQ(w.lbBasePath.text(), "");
    EXPECT_EQ(w.sbBases.text(), "Всего информационных баз: 0 , помечено: 0");
}

TEST(MainWindow, ReopeningTheSameAccountReadsAgainAndDropsMarks) {
    Office m;
    TfmTilvar& w = m.start();
    w.lbBases.userToggle(1);
    EXPECT_EQ(w.sbBases.text(), "Всего информационных баз: 3 , помечено: 1");
    m.title(Hive::CurrentUser, "", "F:\\D\\", "Delta");
    w.cbUsers.userChoose(1);
    EXPECT_EQ(m.rows(), (std::vector<std::string>{"alpha", "Beta", "Delta", "Gamma"}));
    EXPECT_EQ(w.lbBases.checkedCount(), 0);
}

TEST(MainWindow, NameDifferingOnlyInCaseIsAnotherAccount) {
    Machine m;
    m.accounts.userName = "Admin";
    m.addAccount("admin", kBuhSid, true);
    m.title(Hive::CurrentUser, "", "C:\\own\\", "own");
    m.title(Hive::Users, std::string(kBuhSid) + "\\", "C:\\hive\\", "from hive");
    m.start();
    EXPECT_EQ(m.window->cbUsers.current(), 0);  // chosen by name, letter case aside
    EXPECT_EQ(m.rows(), std::vector<std::string>{"from hive"});
}

TEST(MainWindow, MissingRunningAccountStartsOnTheFirstWithoutConnecting) {
    Machine m;
    m.accounts.userName = "service";
    m.addAccount("kadry", kKadrySid, false);
    m.addAccount("buh", kBuhSid, true);
    m.start();
    EXPECT_EQ(m.window->cbUsers.current(), 0);
    EXPECT_TRUE(m.rows().empty());
    EXPECT_TRUE(m.dialogs.boxes.empty());
}

TEST(MainWindow, NoAccountsShowsNothingAndNoError) {
    Machine m;
    m.start();
    EXPECT_EQ(m.window->cbUsers.count(), 0);
    EXPECT_TRUE(m.rows().empty());
    EXPECT_EQ(m.window->sbBases.text(), "Всего информационных баз: 0 , помечено: 0");
    EXPECT_TRUE(m.dialogs.boxes.empty());
}

TEST(MainWindow, NonStringValueIsReportedAndTheRestShown) {
    Office m;
    m.registry.setValue(Hive::CurrentUser, kTitles, "Z:\\Odd\\", "1", platform::headless::MemoryRegistry::Type::Dword);
    TfmTilvar& w = m.start();
    EXPECT_EQ(m.rows(), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
    EXPECT_EQ(w.shownList().BasePaths().size(), 3u);
    const auto errors = m.dialogs.texts(Box::Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Z:\\Odd\\"), std::string::npos);
}

TEST(MainWindow, AccountSelectorDrawsUnloadedHivesInTheNoRegColour) {
    Office m;
    TfmTilvar& w = m.start();
    const ui::Color normal = 0x111111;
    std::vector<ui::Color> colours;
    for (int row = 0; row < w.cbUsers.count(); ++row) {
        RecordingCanvas canvas(normal);
        w.cbUsers.onDrawItem(row, canvas, {}, false);
        ASSERT_EQ(canvas.lines.size(), 1u);
        EXPECT_EQ(canvas.lines[0].text, w.cbUsers.rowText(row));
        EXPECT_EQ(canvas.textColor(), normal);  // restored after drawing
        colours.push_back(canvas.lines[0].color);
    }
    EXPECT_EQ(colours, (std::vector<ui::Color>{normal, normal, 255}));
    m.registry.createKey(Hive::Users, kKadrySid);  // tested anew at every paint
    RecordingCanvas canvas(normal);
    w.cbUsers.onDrawItem(2, canvas, {}, false);
    EXPECT_EQ(canvas.lines[0].color, normal);
}

TEST(MainWindow, ArrowKeysOnTheSelectorMoveTheFocusToTheList) {
    Office m;
    TfmTilvar& w = m.start();
    for (int key : {ui::key::Left, ui::key::Right, ui::key::Up, ui::key::Down}) {
        w.cbUsers.setFocus();
        m.key(key);
        EXPECT_TRUE(w.lbBases.focused());
        EXPECT_EQ(w.cbUsers.current(), 1);
    }
}

TEST(MainWindow, EscHidesTheFirstShownPanelElseCloses) {
    Office m;
    TfmTilvar& w = m.start();
    w.pnUsers.show();
    w.pnPass.show();
    m.key(ui::key::Escape);
    EXPECT_FALSE(w.pnPass.visible());
    EXPECT_TRUE(w.pnUsers.visible());
    m.key(ui::key::Escape);
    EXPECT_FALSE(w.pnUsers.visible());
    EXPECT_FALSE(w.closed());
    m.key(ui::key::Escape);
    EXPECT_TRUE(w.closed());
}

TEST(MainWindow, ClicksOnTheBackgroundAndItsLabelsHideEveryOverlay) {
    Office m;
    TfmTilvar& w = m.start();
    for (ui::Control* target : std::vector<ui::Control*>{&w.llbUsersText, &w.lbBasesText, &w.cbUsers, &w.sbBases,
                                                         &w.lbBasePath}) {
        for (ui::Panel* p : std::vector<ui::Panel*>{&w.pnBase, &w.pnReport, &w.pnUsers, &w.pnPass, &w.pnUsersPasswords}) p->show();
        w.pnConnect.show();
        target->userClick();
        for (ui::Panel* p : std::vector<ui::Panel*>{&w.pnBase, &w.pnReport, &w.pnUsers, &w.pnPass, &w.pnUsersPasswords})
            EXPECT_FALSE(p->visible());
        EXPECT_TRUE(w.pnConnect.visible());  // the connecting notice is not an overlay that waits
        w.pnConnect.hide();
    }
}

TEST(MainWindow, MenuHoldsEveryCommandAndThoseStillToComeAreDisabled) {
    Office m;
    TfmTilvar& w = m.start();
    for (const char* name : {"opSave", "opSetp", "opExit", "opAbout", "opHelp"}) EXPECT_TRUE(w.menu.find(name)->enabled) << name;
    for (const char* name : {"opRest", "opTake", "opDalete", "opAdd", "opEdit"}) {
        ASSERT_NE(w.menu.find(name), nullptr) << name;
        EXPECT_FALSE(w.menu.find(name)->enabled) << name;
    }
    EXPECT_EQ(w.menu.find("opTake")->shortcut, "Ctrl+P");
    w.pnReport.show();
    w.menu.find("opExit")->onClick();
    EXPECT_FALSE(w.pnReport.visible());
    EXPECT_TRUE(w.closed());
}

TEST(MainWindow, CloseRequestDuringAWaitEndsTheWaitAndThenCloses) {
    Office m;
    TfmTilvar& w = m.start();
    bool resumed = false;
    // A handler that waits on a panel, as the actions do.
    w.lbBases.onClick = [&] {
        RunGuarded(w, m.loop, m.dialogs, [&] {
            w.pnUsers.show();
            m.loop.waitUntil([&] { return !w.pnUsers.visible(); });
            resumed = true;
        });
    };
    m.loop.then([&] { w.userCloseRequest(); });
    m.loop.then([&] { ADD_FAILURE() << "the wait went on after the close request"; });
    w.lbBases.userSelect(1);
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(w.closed());
}

TEST(UpdaterStart, FreshUpdaterReplacesTheOldOneAndIsStartedWithHandleAndAddress) {
    Office m;
    m.files.files = {"C:\\Program Files\\Tilvar\\Tovrik.new", "C:\\Program Files\\Tilvar\\Tovrik.exe"};
    m.start();
    EXPECT_EQ(m.files.files, std::set<std::string>{"C:\\Program Files\\Tilvar\\Tovrik.exe"});
    ASSERT_EQ(m.shell.calls.size(), 1u);
    EXPECT_EQ(m.shell.calls[0].program, "C:\\Program Files\\Tilvar\\Tovrik.exe");
    EXPECT_EQ(m.shell.calls[0].parameters, std::to_string(m.toolkit.handle) + " " + TILVAR_UPDATE_URL);
}

TEST(UpdaterStart, NothingStartsWithoutUpdaterOrAddress) {
    Office noUpdater;
    noUpdater.start();
    EXPECT_TRUE(noUpdater.shell.calls.empty());

    Office onlyNew;
    onlyNew.files.files = {"C:\\Program Files\\Tilvar\\Tovrik.new"};
    onlyNew.start();
    EXPECT_EQ(onlyNew.shell.calls.size(), 1u);

    Office noAddress;
    noAddress.files.files = {"C:\\Program Files\\Tilvar\\Tovrik.exe"};
    noAddress.window = std::make_unique<TfmTilvar>(noAddress.services);
    noAddress.window->settings().Update.clear();
    noAddress.toolkit.realize(*noAddress.window, nullptr);
    EXPECT_TRUE(noAddress.shell.calls.empty());
}

}  // namespace
