/*
 * Starts the main window on a simulated machine and follows what the user would see: which account
 * is chosen, whose list is shown, what Esc and clicks close, and when the updater starts.
 * Accounts, registry hives and files are set up first, start() then builds and shows the window,
 * and user actions are played through the controls. The running account's list comes from the
 * current user's hive, another account's from its SID under HKEY_USERS if that hive is loaded.
 * Actions that wait inside a nested loop need their answering step queued with loop.then() before
 * they begin.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app_fixture.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;
using platform::headless::RecordingCanvas;

// Under Hive::Users the SID followed by a backslash is the prefix of an account's keys.
constexpr const char* kBuhSid = "S-1-5-21-7-1001";
constexpr const char* kKadrySid = "S-1-5-21-7-1002";

// admin runs the program; buh's hive is loaded, kadry's is not.
struct Office : Machine {
    // The order gives the selector its rows: buh is 0, admin 1 and kadry 2. Titles are added
    // unsorted, so a sorted display cannot come from the order of insertion. start() is left to
    // each test, which can change the machine before the window reads it.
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
    MainWindow& w = m.start();
    EXPECT_EQ(w.caption, "Tilvar");
    EXPECT_EQ(w.accountSelector.current(), 1);
    // Sorted with letter case aside; by character codes "Beta" would come before "alpha".
    EXPECT_EQ(m.rows(), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
    // Paths must follow their titles through the sort, since a row number is used for both.
    EXPECT_EQ(w.shownList().paths().strings(), (std::vector<std::string>{"C:\\A\\", "D:\\B\\", "E:\\C\\"}));
    EXPECT_EQ(w.infobaseList.current(), 0);
    EXPECT_EQ(w.pathLine.text(), "C:\\A\\");
    EXPECT_EQ(w.statusLine.text(), "Всего информационных баз: 3 , помечено: 0");
    EXPECT_TRUE(w.infobaseList.focused());
    EXPECT_TRUE(m.dialogs.boxes.empty());
}

TEST(MainWindow, RunningAccountIsReadFromItsOwnHiveEvenWhenVisibleUnderUsers) {
    Office m;
    m.title(Hive::Users, "S-1-5-21-7-500\\", "X:\\", "copy under HKEY_USERS");
    m.start();
    // The entry under the account's own SID does not appear, neither instead of the list nor added
    // to it.
    EXPECT_EQ(m.rows(), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
}

TEST(MainWindow, SwitchShowsALoadedHiveAndEmptiesForAnUnloadedOne) {
    Office m;
    MainWindow& w = m.start();
    w.accountSelector.userChoose(0);
    EXPECT_EQ(m.rows(), std::vector<std::string>{"Зарплата"});
    EXPECT_EQ(w.pathLine.text(), "\\\\srv\\1c\\Зарплата\\");
    // userChoose(2) does not return while the password prompt is open, so the click on Cancel has
    // to be queued first.
    m.loop.then([&] { w.passwordPrompt.cancelButton.userClick(); });  // kadry's hive is not loaded: it asks
    w.accountSelector.userChoose(2);
    // Cancelling leaves an empty list, not the rows of the account shown before; otherwise buh's
    // list would stand under kadry's name.
    EXPECT_TRUE(m.rows().empty());
    EXPECT_TRUE(w.shownList().paths().empty());
    EXPECT_EQ(w.pathLine.text(), "");
    EXPECT_EQ(w.statusLine.text(), "Всего информационных баз: 0 , помечено: 0");
}

TEST(MainWindow, ReopeningTheSameAccountReadsAgainAndDropsMarks) {
    Office m;
    MainWindow& w = m.start();
    w.infobaseList.userToggle(1);
    EXPECT_EQ(w.statusLine.text(), "Всего информационных баз: 3 , помечено: 1");
    m.title(Hive::CurrentUser, "", "F:\\D\\", "Delta");
    // Row 1 is already current. Choosing it again is treated as a request to read anew, which
    // brings in "Delta" and, since rows may have moved, clears the marks.
    w.accountSelector.userChoose(1);
    EXPECT_EQ(m.rows(), (std::vector<std::string>{"alpha", "Beta", "Delta", "Gamma"}));
    EXPECT_EQ(w.infobaseList.checkedCount(), 0);
}

TEST(MainWindow, NameDifferingOnlyInCaseIsAnotherAccount) {
    Machine m;
    // Two comparisons with different rules meet here. The selector finds the row with letter case
    // aside, but the current user's hive is used only for an exact match, so "admin" is read from
    // its SID.
    m.accounts.userName = "Admin";
    m.addAccount("admin", kBuhSid, true);
    m.title(Hive::CurrentUser, "", "C:\\own\\", "own");
    m.title(Hive::Users, std::string(kBuhSid) + "\\", "C:\\hive\\", "from hive");
    m.start();
    EXPECT_EQ(m.window->accountSelector.current(), 0);  // chosen by name, letter case aside
    EXPECT_EQ(m.rows(), std::vector<std::string>{"from hive"});
}

TEST(MainWindow, MissingRunningAccountStartsOnTheFirstWithoutConnecting) {
    Machine m;
    m.accounts.userName = "service";
    m.addAccount("kadry", kKadrySid, false);
    m.addAccount("buh", kBuhSid, true);
    m.start();
    // The first account is taken even though its hive is not loaded and the second one's is.
    EXPECT_EQ(m.window->accountSelector.current(), 0);
    EXPECT_TRUE(m.rows().empty());
    EXPECT_TRUE(m.dialogs.boxes.empty());
}

TEST(MainWindow, NoAccountsShowsNothingAndNoError) {
    Machine m;
    m.start();
    EXPECT_EQ(m.window->accountSelector.count(), 0);
    EXPECT_TRUE(m.rows().empty());
    EXPECT_EQ(m.window->statusLine.text(), "Всего информационных баз: 0 , помечено: 0");
    EXPECT_TRUE(m.dialogs.boxes.empty());
}

TEST(MainWindow, NonStringValueIsReportedAndTheRestShown) {
    Office m;
    // Stored as a number, where titles are strings.
    m.registry.setValue(Hive::CurrentUser, kTitles, "Z:\\Odd\\", "1", platform::headless::MemoryRegistry::Type::Dword);
    MainWindow& w = m.start();
    EXPECT_EQ(m.rows(), (std::vector<std::string>{"alpha", "Beta", "Gamma"}));
    EXPECT_EQ(w.shownList().paths().size(), 3u);
    const auto errors = m.dialogs.texts(Box::Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The message names the value, so the user can find it in the registry.
    EXPECT_NE(errors[0].find("Z:\\Odd\\"), std::string::npos);
}

TEST(MainWindow, TroubleWithTheFirstListIsToldOnceTheWindowIsShownAndAgainOnlyWhenTheListIsChosenAgain) {
    // Each entry damages the registry in its own way before the window starts. One spoils a single
    // value, the other the whole key, and both must be told in the same manner.
    const std::vector<std::pair<const char*, std::function<void(Office&)>>> troubles = {
        {"a value that is not a string",
         [](Office& m) {
             m.registry.setValue(Hive::CurrentUser, kTitles, "Z:\\Odd\\", "1",
                                 platform::headless::MemoryRegistry::Type::Dword);
         }},
        {"a key that cannot be read",
         [](Office& m) { m.registry.denyKey(Hive::CurrentUser, kTitles, "Отказано в доступе."); }},
    };
    for (const auto& [what, cause] : troubles) {
        Office m;
        cause(m);
        bool windowShown = false;
        // Runs while a message box is open. The test for m.window covers a box raised before the
        // window object is assigned, and the focused list serves as the sign that the window is
        // up.
        m.dialogs.duringBox = [&] { windowShown = m.window && m.window->infobaseList.focused(); };
        MainWindow& w = m.start();
        EXPECT_EQ(m.dialogs.texts(Box::Kind::Error).size(), 1u) << what;
        EXPECT_TRUE(windowShown) << what;  // a box over the window, not before it
        w.accountSelector.userChoose(1);   // the user asks for the same list again
        // One box from the start and one from choosing the list again.
        EXPECT_EQ(m.dialogs.texts(Box::Kind::Error).size(), 2u) << what;
    }
}

TEST(MainWindow, AccountSelectorDrawsUnloadedHivesInTheNoRegColour) {
    Office m;
    MainWindow& w = m.start();
    // Neither the colour for unloaded hives nor black, so a canvas colour that was reset instead
    // of restored would be noticed.
    const ui::Color normal = 0x111111;
    std::vector<ui::Color> colours;
    for (int row = 0; row < w.accountSelector.count(); ++row) {
        RecordingCanvas canvas(normal);
        w.accountSelector.onDrawItem(row, canvas, {}, false);
        ASSERT_EQ(canvas.lines.size(), 1u);
        EXPECT_EQ(canvas.lines[0].text, w.accountSelector.rowText(row));
        EXPECT_EQ(canvas.textColor(), normal);  // restored after drawing
        colours.push_back(canvas.lines[0].color);
    }
    // kadry, the last row, is the one whose hive is not loaded.
    EXPECT_EQ(colours, (std::vector<ui::Color>{normal, normal, 255}));
    // Creating the SID's key is enough to make the hive count as loaded, with no reopening of the
    // window.
    m.registry.createKey(Hive::Users, kKadrySid);  // tested anew at every paint
    RecordingCanvas canvas(normal);
    w.accountSelector.onDrawItem(2, canvas, {}, false);
    EXPECT_EQ(canvas.lines[0].color, normal);
}

TEST(MainWindow, ArrowKeysOnTheSelectorMoveTheFocusToTheList) {
    Office m;
    MainWindow& w = m.start();
    for (int key : {ui::key::Left, ui::key::Right, ui::key::Up, ui::key::Down}) {
        // Needed in each round, because the key before it moved the focus to the list.
        w.accountSelector.setFocus();
        m.key(key);
        EXPECT_TRUE(w.infobaseList.focused());
        // The key must not also change the account, which would read another list.
        EXPECT_EQ(w.accountSelector.current(), 1);
    }
}

TEST(MainWindow, EscHidesTheFirstShownPanelElseCloses) {
    Office m;
    MainWindow& w = m.start();
    w.usersPanel.show();
    w.passwordPrompt.show();
    // One press hides one panel. The users panel was opened first and outlasts this press; the
    // window closes at the third, when no panel is left.
    m.key(ui::key::Escape);
    EXPECT_FALSE(w.passwordPrompt.visible());
    EXPECT_TRUE(w.usersPanel.visible());
    m.key(ui::key::Escape);
    EXPECT_FALSE(w.usersPanel.visible());
    EXPECT_FALSE(w.closed());
    m.key(ui::key::Escape);
    EXPECT_TRUE(w.closed());
}

TEST(MainWindow, ClicksOnTheBackgroundAndItsLabelsHideEveryOverlay) {
    Office m;
    MainWindow& w = m.start();
    // The targets include the account selector and the labels, which a user may click to dismiss a
    // panel.
    for (ui::Control* target : std::vector<ui::Control*>{&w.accountSelectorCaption, &w.infobaseListCaption, &w.accountSelector, &w.statusLine,
                                                         &w.pathLine}) {
        // Shown again for each target, as the previous click hid them.
        for (ui::Panel* p : std::vector<ui::Panel*>{&w.entryPanel, &w.reportPanel, &w.usersPanel, &w.passwordPrompt, &w.passwordList}) p->show();
        w.connectNotice.show();
        target->userClick();
        for (ui::Panel* p : std::vector<ui::Panel*>{&w.entryPanel, &w.reportPanel, &w.usersPanel, &w.passwordPrompt, &w.passwordList})
            EXPECT_FALSE(p->visible());
        EXPECT_TRUE(w.connectNotice.visible());  // the connecting notice is not an overlay that waits
        // Set back by hand, so that the next round starts from the same state.
        w.connectNotice.hide();
    }
}

TEST(MainWindow, MenuHoldsEveryCommandEnabled) {
    Office m;
    MainWindow& w = m.start();
    for (Command command : {Command::Save, Command::Restore, Command::Transfer, Command::Delete, Command::Add,
                            Command::Edit, Command::Undo, Command::Setup, Command::Exit, Command::About, Command::Help}) {
        // An assertion that stops the test, because the following line uses the item found.
        ASSERT_NE(w.menu.find(id(command)), nullptr) << id(command);
        EXPECT_TRUE(w.menu.find(id(command))->enabled) << id(command);
    }
    EXPECT_EQ(w.menu.find(id(Command::Transfer))->shortcut, "Ctrl+P");
    EXPECT_EQ(w.menu.find(id(Command::Edit))->shortcut, "Ctrl+E");
    w.reportPanel.show();
    // Exit closes at once even with a panel open, where Esc would first hide the panel.
    w.menu.find(id(Command::Exit))->onClick();
    EXPECT_FALSE(w.reportPanel.visible());
    EXPECT_TRUE(w.closed());
}

TEST(MainWindow, CloseRequestDuringAWaitEndsTheWaitAndThenCloses) {
    Office m;
    MainWindow& w = m.start();
    // Stays false only if the handler never gets past its wait.
    bool resumed = false;
    // A handler that waits on a panel, as the actions do.
    w.infobaseList.onClick = [&] {
        w.usersPanel.show();
        m.loop.waitUntil([&] { return !w.usersPanel.visible(); });
        resumed = true;
    };
    // The steps run in order inside the wait. The first asks to close, which must end the wait, so
    // the second must never run.
    m.loop.then([&] { w.userCloseRequest(); });
    m.loop.then([&] { ADD_FAILURE() << "the wait went on after the close request"; });
    // Starts the handler and with it the wait. The panel is not hidden by the steps, so the wait
    // cannot end through its own condition; the close request breaks it off and the rest of the
    // handler is skipped. Code placed after a wait therefore cannot count on being reached.
    w.infobaseList.userSelect(1);
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(w.closed());
}

TEST(UpdaterStart, FreshUpdaterReplacesTheOldOneAndIsStartedWithHandleAndAddress) {
    Office m;
    m.files.files = {"C:\\Program Files\\Tilvar\\Tovrik.new", "C:\\Program Files\\Tilvar\\Tovrik.exe"};
    m.start();
    // It waits until the shown window has nothing else to do.
    EXPECT_TRUE(m.shell.calls.empty());
    ASSERT_TRUE(m.window->updaterStart.enabled());
    // Plays the timer's tick, which the test has to do itself.
    m.window->updaterStart.userTick();
    // The timer runs once, so the updater is not started again at a later tick.
    EXPECT_FALSE(m.window->updaterStart.enabled());
    // Tovrik.new has taken the place of Tovrik.exe. One name is left, and the program started is
    // the new one.
    EXPECT_EQ(m.files.files, std::set<std::string>{"C:\\Program Files\\Tilvar\\Tovrik.exe"});
    ASSERT_EQ(m.shell.calls.size(), 1u);
    EXPECT_EQ(m.shell.calls[0].program, "C:\\Program Files\\Tilvar\\Tovrik.exe");
    // The window's handle comes first, then a space and the address.
    EXPECT_EQ(m.shell.calls[0].parameters, std::to_string(m.toolkit.handle) + " " + TILVAR_UPDATE_URL);
}

TEST(UpdaterStart, NothingStartsWithoutUpdaterOrAddress) {
    Office noUpdater;
    noUpdater.start().updaterStart.userTick();
    EXPECT_TRUE(noUpdater.shell.calls.empty());

    Office onlyNew;
    // No old updater is required: the new one is put in place and started.
    onlyNew.files.files = {"C:\\Program Files\\Tilvar\\Tovrik.new"};
    onlyNew.start().updaterStart.userTick();
    EXPECT_EQ(onlyNew.shell.calls.size(), 1u);

    Office noAddress;
    noAddress.files.files = {"C:\\Program Files\\Tilvar\\Tovrik.exe"};
    // Built step by step instead of through start(), because the settings exist once the window is
    // constructed and the address must be cleared before the window is realized.
    noAddress.window = std::make_unique<MainWindow>(noAddress.services);
    noAddress.window->settings().updateAddress.clear();
    noAddress.toolkit.realize(*noAddress.window, nullptr);
    noAddress.window->updaterStart.userTick();
    EXPECT_TRUE(noAddress.shell.calls.empty());
}

}  // namespace
