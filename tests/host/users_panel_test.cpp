#include <gtest/gtest.h>

#include "app/actions/action_frame.h"
#include "app_fixture.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;

// Accounts in selector order: admin (runs it), buh (loaded), kadry and
// sklad (not loaded, no way to connect).
// sklad and kadry cannot be connected: every prompt for them is cancelled.
struct Accounts4 : Machine {
    Accounts4() {
        addAccount("admin", "S-1-5-21-7-500", true);
        addAccount("buh", "S-1-5-21-7-1001", true);
        addAccount("kadry", "S-1-5-21-7-1002", false);
        addAccount("sklad", "S-1-5-21-7-1003", false);
        start();
    }
    TfmTilvar& w() { return *window; }
    ui::CheckList& list() { return w().pnUsers.clUsers; }
    std::vector<int> ticks() {
        std::vector<int> out;
        for (int row = 0; row < list().count(); ++row) out.push_back(list().checked(row) ? 1 : 0);
        return out;
    }
    void key(int code) {
        list().setFocus();
        Machine::key(code);
    }
    void cancelPrompt() {
        loop.then([this] {
            EXPECT_TRUE(w().pnPass.visible());
            w().pnPass.btCancel.userClick();
        });
    }
};

TEST(UsersPanel, AllAccountsModeTicksTheShownOneAndOtherModeLeavesItOut) {
    Accounts4 m;
    ActionFrame& frame = m.w().frame();
    m.w().cbUsers.userChoose(1);
    m.loop.then([&] {
        EXPECT_EQ(m.ticks(), (std::vector<int>{0, 1, 0, 0}));
        EXPECT_EQ(m.list().current(), 1);
        EXPECT_EQ(m.w().pnUsers.lbAction.text(), "Сохранение");
        EXPECT_TRUE(m.list().focused());
        m.w().pnUsers.btOKUsers.userClick();
    });
    EXPECT_TRUE(frame.prSelectUsers(actions::Save));

    m.loop.then([&] {
        EXPECT_EQ(m.list().count(), 3);
        EXPECT_EQ(m.list().rowText(0), "admin");
        EXPECT_EQ(m.list().rowText(1), "kadry");
        EXPECT_EQ(m.ticks(), (std::vector<int>{0, 0, 0}));
        EXPECT_EQ(m.list().current(), 0);
        m.key(ui::key::Enter);
    });
    EXPECT_FALSE(frame.prSelectUsers(actions::Transfer));
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Message), std::vector<std::string>{"Не выбрано не одного пользователя!"});
}

TEST(UsersPanel, CommandsNeverTickAnAccountThatCannotBeReached) {
    Accounts4 m;
    ActionFrame& frame = m.w().frame();
    m.loop.then([&] {
        m.key(ui::key::F3);
        EXPECT_EQ(m.ticks(), (std::vector<int>{0, 0, 0, 0}));
        m.key(ui::key::F2);
        EXPECT_EQ(m.ticks(), (std::vector<int>{1, 1, 0, 0}));
        m.key(ui::key::F5);
        EXPECT_EQ(m.ticks(), (std::vector<int>{0, 0, 0, 0}));
        m.list().setCurrent(1);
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
        m.w().pnUsers.pmUsers.find("opAllUsers")->onClick();
        EXPECT_EQ(m.ticks(), (std::vector<int>{1, 1, 0, 0}));
        m.key(ui::key::Escape);
    });
    m.cancelPrompt();  // F4 on kadry
    m.cancelPrompt();  // the tick on sklad
    EXPECT_FALSE(frame.prSelectUsers(actions::Save));
    EXPECT_TRUE(m.loop.scriptDone());
}

TEST(UsersPanel, TickingAnAccountWithAWrongPasswordEndsUnticked) {
    Accounts4 m;
    m.processes.passwords["kadry"] = "right";
    m.processes.onLogon = [&](const std::string&) { m.registry.createKey(Hive::Users, "S-1-5-21-7-1002"); };
    ActionFrame& frame = m.w().frame();
    m.loop.then([&] {
        m.list().userSelect(2);
        m.list().userToggle(2);
        EXPECT_EQ(m.ticks(), (std::vector<int>{1, 0, 0, 0}));
        EXPECT_EQ(m.dialogs.texts(Box::Kind::Message),
                  std::vector<std::string>{"Не верно введен пароль для пользователя \"kadry\"!"});
        m.list().userToggle(2);  // a new tick asks again; now the password is right
        EXPECT_EQ(m.ticks(), (std::vector<int>{1, 0, 1, 0}));
        m.w().pnUsers.btOKUsers.userClick();
    });
    m.loop.then([&] {
        m.w().pnPass.edPass.userSetText("wrong");
        m.w().pnPass.btOK.userClick();
    });
    m.loop.then([&] {
        m.w().pnPass.edPass.userSetText("right");
        m.w().pnPass.btOK.userClick();
    });
    EXPECT_TRUE(frame.prSelectUsers(actions::Save));
    EXPECT_TRUE(m.loop.scriptDone());
}

TEST(UsersPanel, UnreachableRowsAreDrawnInTheNoRegColour) {
    Accounts4 m;
    ActionFrame& frame = m.w().frame();
    m.loop.then([&] {
        std::vector<ui::Color> colours;
        for (int row = 0; row < m.list().count(); ++row) {
            platform::headless::RecordingCanvas canvas(7);
            m.list().onDrawItem(row, canvas, {}, false);
            colours.push_back(canvas.lines.at(0).color);
        }
        EXPECT_EQ(colours, (std::vector<ui::Color>{7, 7, 255, 255}));
        m.w().userClick();  // a click on the window cancels
    });
    EXPECT_FALSE(frame.prSelectUsers(actions::Save));
}

TEST(UsersPanel, ShownAccountUnreachableAloneIsNoChoice) {
    Accounts4 m;
    ActionFrame& frame = m.w().frame();
    m.cancelPrompt();
    m.w().cbUsers.userChoose(2);
    m.loop.then([&] { m.w().pnUsers.btOKUsers.userClick(); });
    EXPECT_FALSE(frame.prSelectUsers(actions::Delete));
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Message), std::vector<std::string>{"Не выбрано не одного пользователя!"});
}

TEST(ActionRun, StepsRunPerTickedAccountInSelectorOrderThenTheShownOneReturns) {
    Accounts4 m;
    m.title(Hive::CurrentUser, "", "C:\\A\\", "a");
    m.title(Hive::CurrentUser, "", "C:\\B\\", "b");
    m.w().cbUsers.userChoose(0);
    ActionFrame& frame = m.w().frame();
    m.loop.then([&] {
        m.key(ui::key::F2);
        m.w().pnUsers.btOKUsers.userClick();
    });
    ASSERT_TRUE(frame.prSelectUsers(actions::Delete));
    std::vector<std::string> seen;
    EXPECT_TRUE(frame.prRunForUsers(
        [&] {
            EXPECT_FALSE(m.w().enabled());
            seen.push_back(m.w().cbUsers.rowText(m.w().cbUsers.current()));
        },
        {"c:\\b\\"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"admin", "buh"}));
    EXPECT_EQ(m.w().cbUsers.current(), 0);
    EXPECT_FALSE(m.w().lbBases.checked(0));
    EXPECT_TRUE(m.w().lbBases.checked(1));  // paths compared letter case aside
    EXPECT_EQ(m.w().sbBases.text(), "Всего информационных баз: 2 , помечено: 1");
    EXPECT_TRUE(m.w().enabled());
}

TEST(ActionRun, ReportIsNotTouchedWhileItIsOffAndStartsEmptyEachTime) {
    Accounts4 m;
    ActionFrame& frame = m.w().frame();
    frame.prResetReport();
    frame.prAddReportRow("", "C:\\untitled\\");  // an empty title still counts
    frame.prAddReportRow("b", "C:\\B\\");
    m.loop.then([&] {
        EXPECT_EQ(m.w().pnReport.lbReport.text(), "Удалены сведения о 2 информационных базах");
        m.key(ui::key::Enter);  // does nothing while the report is shown
        EXPECT_TRUE(m.w().pnReport.visible());
        m.key(ui::key::Escape);
    });
    frame.prShowReport(actions::Delete);
    frame.prResetReport();
    EXPECT_EQ(m.w().pnReport.sgReport.rowCount(), 2);
    EXPECT_EQ(m.w().pnReport.sgReport.cell(1, 1), "");

    m.w().settings().Report = false;
    frame.prAddReportRow("x", "C:\\X\\");
    frame.prShowReport(actions::Delete);  // no panel, no wait
    EXPECT_EQ(m.w().pnReport.sgReport.cell(1, 1), "");
    EXPECT_EQ(m.w().pnReport.sgReport.cell(0, 2), "Пути информационных баз");
}

}  // namespace
