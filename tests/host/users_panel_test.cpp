/*
 * Tests the panel on which accounts are chosen for an action, the run over the chosen accounts and
 * the report that follows. chooseAccounts() and showReport() return only after their panel has
 * been answered, so the answers are queued with loop.then() beforehand. A password prompt opened
 * from within such an answer takes the next one in the queue. The queue therefore follows the
 * order in which panels and prompts begin to wait, and a prompt's answer stands after the step
 * that opens it.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "app/actions/account_run.h"
#include "app_fixture.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;

// Accounts in selector order: admin (runs it), buh (loaded), kadry and
// sklad (not loaded, no way to connect).
// sklad and kadry cannot be connected: every prompt for them is cancelled.
struct Accounts4 : Machine {
    // The last argument tells whether the account is loaded; a loaded one needs no password
    // prompt. The accounts are added before start(), so the window finds them when it comes up,
    // and their order gives the rows 0 to 3 used throughout.
    Accounts4() {
        addAccount("admin", "S-1-5-21-7-500", true);
        addAccount("buh", "S-1-5-21-7-1001", true);
        addAccount("kadry", "S-1-5-21-7-1002", false);
        addAccount("sklad", "S-1-5-21-7-1003", false);
        start();
    }
    MainWindow& w() { return *window; }
    ui::CheckList& list() { return w().usersPanel.accountList; }
    std::vector<int> ticks() {
        std::vector<int> out;
        for (int row = 0; row < list().count(); ++row) out.push_back(list().checked(row) ? 1 : 0);
        return out;
    }
    // Gives the list the focus first, so the key arrives there. It hides the key() of Machine,
    // which a test must call by its qualified name to pass Ctrl, Alt or Shift.
    void key(int code) {
        list().setFocus();
        Machine::key(code);
    }
    // Answers one prompt. The check for visibility catches a step that is played while something
    // else is waiting.
    void cancelPrompt() {
        loop.then([this] {
            EXPECT_TRUE(w().passwordPrompt.visible());
            w().passwordPrompt.cancelButton.userClick();
        });
    }
};

TEST(UsersPanel, AllAccountsModeTicksTheShownOneAndOtherModeLeavesItOut) {
    Accounts4 m;
    m.w().accountSelector.userChoose(1);
    m.loop.then([&] {
        EXPECT_EQ(m.ticks(), (std::vector<int>{0, 1, 0, 0}));
        EXPECT_EQ(m.list().current(), 1);
        EXPECT_EQ(m.w().usersPanel.actionCaption.text(), "Сохранение");
        EXPECT_TRUE(m.list().focused());
        m.w().usersPanel.okButton.userClick();
    });
    EXPECT_FALSE(m.w().chooseAccounts(actions::Save).empty());

    // Transfer leaves out the shown account: without buh, kadry moves up from row 2 to row 1, and
    // no row is ticked at first.
    m.loop.then([&] {
        EXPECT_EQ(m.list().count(), 3);
        EXPECT_EQ(m.list().rowText(0), "admin");
        EXPECT_EQ(m.list().rowText(1), "kadry");
        EXPECT_EQ(m.ticks(), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(m.list().current(), 0);
        // Enter accepts the panel as OK does. With nothing ticked, that ends in the message and an
        // empty choice.
        m.key(ui::key::Enter);
    });
    EXPECT_TRUE(m.w().chooseAccounts(actions::Transfer).empty());
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Message), std::vector<std::string>{"Не выбрано не одного пользователя!"});
}

TEST(UsersPanel, CommandsNeverTickAnAccountThatCannotBeReached) {
    Accounts4 m;
    m.loop.then([&] {
        // The list opens with the shown account, admin, ticked; F3 clears that, so the keys below
        // start from an empty list.
        m.key(ui::key::F3);
        EXPECT_EQ(m.ticks(), (std::vector<int>{0, 0, 0, 0}));
        for (const auto& [ctrl, alt, shift] : {std::tuple{true, false, false}, {false, true, false}, {false, false, true}}) {
            // Repeated in each round because the qualified call below does not set the focus
            // itself.
            m.list().setFocus();
            m.Machine::key(ui::key::F2, ctrl, alt, shift);  // only the plain key ticks
            EXPECT_EQ(m.ticks(), (std::vector<int>{0, 0, 0, 0}));
        }
        // F2 passes over kadry and sklad without asking. The two prompts queued below belong to F4
        // and to the click on sklad, and scriptDone() would notice a different number.
        m.key(ui::key::F2);
        EXPECT_EQ(m.ticks(), (std::vector<int>{1, 1, 0, 0}));
        m.key(ui::key::F5);
        EXPECT_EQ(m.ticks(), (std::vector<int>{0, 0, 0, 0}));
        m.list().setCurrent(1);
        // F6 leaves the current row, buh, as the only one ticked. F7 on kadry then ticks the other
        // rows, of which admin and buh can take it.
        m.key(ui::key::F6);
        EXPECT_EQ(m.ticks(), (std::vector<int>{0, 1, 0, 0}));
        m.list().setCurrent(2);
        m.key(ui::key::F7);
        EXPECT_EQ(m.ticks(), (std::vector<int>{1, 1, 0, 0}));
        m.key(ui::key::F4);  // kadry: the prompt is cancelled, so no tick
        EXPECT_EQ(m.ticks(), (std::vector<int>{1, 1, 0, 0}));
        m.list().setCurrent(0);
        m.key(ui::key::F4);
        EXPECT_EQ(m.ticks(), (std::vector<int>{0, 1, 0, 0}));
        m.list().userSelect(3);
        m.list().userToggle(3);  // a tick on an unreachable row does not stay
        EXPECT_EQ(m.ticks(), (std::vector<int>{0, 1, 0, 0}));
        m.w().usersPanel.contextMenu.find(id(Command::TickAll))->onClick();
        EXPECT_EQ(m.ticks(), (std::vector<int>{1, 1, 0, 0}));
        // Escape gives up the choice: the result is empty although two accounts are ticked.
        m.key(ui::key::Escape);
    });
    m.cancelPrompt();  // F4 on kadry
    m.cancelPrompt();  // the tick on sklad
    EXPECT_TRUE(m.w().chooseAccounts(actions::Save).empty());
    EXPECT_TRUE(m.loop.scriptDone());
}

TEST(UsersPanel, TickingAnAccountWithAWrongPasswordEndsUnticked) {
    Accounts4 m;
    m.processes.passwords["kadry"] = "right";
    // A successful logon loads the account's registry hive, imitated here by creating its key
    // under Users. Without that key the account would remain unreachable even with the right
    // password.
    m.processes.onLogon = [&](const std::string&) { m.registry.createKey(Hive::Users, "S-1-5-21-7-1002"); };
    m.loop.then([&] {
        m.list().userSelect(2);
        m.list().userToggle(2);
        EXPECT_EQ(m.ticks(), (std::vector<int>{1, 0, 0, 0}));
        EXPECT_EQ(m.dialogs.texts(Box::Kind::Message),
                  std::vector<std::string>{"Не верно введен пароль для пользователя \"kadry\"!"});
        m.list().userToggle(2);  // a new tick asks again; now the password is right
        EXPECT_EQ(m.ticks(), (std::vector<int>{1, 0, 1, 0}));
        m.w().usersPanel.okButton.userClick();
    });
    // Answers the first tick; the step after it answers the second. A wrong password ends its
    // prompt with a message and takes the tick back, and only a new tick asks again.
    m.loop.then([&] {
        m.w().passwordPrompt.passwordField.userSetText("wrong");
        m.w().passwordPrompt.okButton.userClick();
    });
    m.loop.then([&] {
        m.w().passwordPrompt.passwordField.userSetText("right");
        m.w().passwordPrompt.okButton.userClick();
    });
    EXPECT_FALSE(m.w().chooseAccounts(actions::Save).empty());
    EXPECT_TRUE(m.loop.scriptDone());
}

TEST(UsersPanel, UnreachableRowsAreDrawnInTheNoRegColour) {
    Accounts4 m;
    m.loop.then([&] {
        std::vector<ui::Color> colours;
        for (int row = 0; row < m.list().count(); ++row) {
            // A fresh canvas for each row keeps a colour from carrying over to the next. It starts
            // with 7, so a row recorded with 7 has set no colour of its own.
            platform::headless::RecordingCanvas canvas(7);
            m.list().drawItem(row, canvas, {}, false);
            colours.push_back(canvas.lines.at(0).color);
        }
        EXPECT_EQ(colours, (std::vector<ui::Color>{7, 7, 255, 255}));
        m.w().userClick();  // a click on the window cancels
    });
    EXPECT_TRUE(m.w().chooseAccounts(actions::Save).empty());
}

TEST(UsersPanel, ShownAccountUnreachableAloneIsNoChoice) {
    Accounts4 m;
    // Queued before the selector is used, because choosing kadry there asks for the password at
    // once, before the panel is opened.
    m.cancelPrompt();
    m.w().accountSelector.userChoose(2);
    // kadry is still the shown account, but it cannot be reached, so OK finds nothing to return.
    m.loop.then([&] { m.w().usersPanel.okButton.userClick(); });
    EXPECT_TRUE(m.w().chooseAccounts(actions::Delete).empty());
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Message), std::vector<std::string>{"Не выбрано не одного пользователя!"});
}

TEST(UsersPanel, AMouseTickConnectsTheRowClickedNotTheCurrentOne) {
    Accounts4 m;
    m.processes.passwords["sklad"] = "s3";
    m.processes.onLogon = [&](const std::string& user) {
        EXPECT_EQ(user, "sklad");
        m.registry.createKey(Hive::Users, "S-1-5-21-7-1003");
    };
    m.loop.then([&] {
        // Keeps row 0 current while row 3 is clicked. Code that looked up the current row would
        // deal with admin and never ask for sklad's password.
        m.list().setCurrent(0);
        m.list().userToggle(3);  // the native list reports the click before its selection change
        EXPECT_EQ(m.ticks(), (std::vector<int>{1, 0, 0, 1}));
        m.w().usersPanel.okButton.userClick();
    });
    m.loop.then([&] {
        EXPECT_NE(m.w().passwordPrompt.message.text().find("sklad"), std::string::npos);
        m.w().passwordPrompt.passwordField.userSetText("s3");
        m.w().passwordPrompt.okButton.userClick();
    });
    EXPECT_EQ(m.w().chooseAccounts(actions::Save), (std::vector<std::string>{"admin", "sklad"}));
}

TEST(ActionRun, StepsRunPerChosenAccountInOrderThenTheShownOneReturnsWithItsMarks) {
    Accounts4 m;
    // The first two entries belong to admin, who runs the program, and lie under CurrentUser;
    // buh's lies under its SID in Users. Hence the counts "admin:2" and "buh:1" below.
    m.title(Hive::CurrentUser, "", "C:\\A\\", "a");
    m.title(Hive::CurrentUser, "", "C:\\B\\", "b");
    m.title(Hive::Users, "S-1-5-21-7-1001\\", "C:\\Buh\\", "buh");
    m.w().accountSelector.userChoose(0);
    std::vector<std::string> seen, status;
    Report report;
    // The callback reads the status line while its account is being worked on, because the line
    // shows the totals again after showAgain().
    runForAccounts(m.w(), ActionContext{m.registry, m.rules}, {"admin", "buh"},
                   [&](const AccountTarget& account, Report& rows) {
                       seen.push_back(account.name + ":" + std::to_string(account.entries.size()));
                       status.push_back(m.w().statusLine.text());
                       rows.push_back({account.name, "t", "p"});
                   },
                   report);
    // The marks are handed over as paths, not as row numbers. "c:\b\" finds "C:\B\" in row 1, and
    // the first entry stays unmarked.
    m.w().showAgain({"c:\\b\\"});
    EXPECT_EQ(seen, (std::vector<std::string>{"admin:2", "buh:1"}));
    EXPECT_EQ(status, (std::vector<std::string>{"admin (1 из 2)", "buh (2 из 2)"}));
    EXPECT_EQ(report.size(), 2u);
    EXPECT_EQ(m.w().accountSelector.current(), 0);
    EXPECT_FALSE(m.w().infobaseList.checked(0));
    EXPECT_TRUE(m.w().infobaseList.checked(1));  // paths compared letter case aside
    EXPECT_EQ(m.w().statusLine.text(), "Всего информационных баз: 2 , помечено: 1");
}

TEST(ActionRun, ReportCountsItsRowsAndIsNotShownWhileItIsOff) {
    Accounts4 m;
    const Report report = {{"admin", "", "C:\\untitled\\"}, {"admin", "b", "C:\\B\\"}};
    m.loop.then([&] {
        // An empty title still counts.
        EXPECT_EQ(m.w().reportPanel.sentence.text(), "Удалены сведения о 2 информационных базах");
        // Row 0 is the heading, so two entries make three rows. cell() takes the row first and
        // then the column, and column 2 holds the path.
        EXPECT_EQ(m.w().reportPanel.rows.rowCount(), 3);
        EXPECT_EQ(m.w().reportPanel.rows.cell(1, 2), "C:\\untitled\\");
        m.key(ui::key::Enter);  // does nothing while the report is shown
        EXPECT_TRUE(m.w().reportPanel.visible());
        m.key(ui::key::Escape);
    });
    m.w().showReport(actions::Delete, report, {});
    m.loop.then([&] {
        EXPECT_EQ(m.w().reportPanel.sentence.text(), "Ничего не удалено");
        // An empty report still has two rows: the heading and one blank line beneath it.
        EXPECT_EQ(m.w().reportPanel.rows.rowCount(), 2);
        EXPECT_EQ(m.w().reportPanel.rows.cell(1, 1), "");
        m.w().reportPanel.okButton.userClick();
    });
    m.w().showReport(actions::Delete, {}, {});

    m.w().settings().showReport = false;
    m.w().showReport(actions::Delete, report, {});  // no panel, no wait
    EXPECT_EQ(m.w().reportPanel.rows.cell(0, 2), "Пути информационных баз");
    // The two queued steps were used up by the first two reports; the third returned without
    // needing one.
    EXPECT_TRUE(m.loop.scriptDone());
}

}  // namespace
