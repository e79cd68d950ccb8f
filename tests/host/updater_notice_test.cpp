#include <gtest/gtest.h>

#include <tuple>

#include "updater_fixture.h"

namespace tilvar::updater::testing {
namespace {

// The notice starts just inside the screen's bottom edge at its right, rises
// in 2-pixel steps until it sits on the taskbar, and goes back the same way.
TEST(UpdaterNotice, SlidesUpOntoTheTaskbarAndBack) {
    UpdaterMachine machine;
    machine.offer("1.10\n");
    machine.answerVersionFile();
    std::vector<int> tops;
    machine.loop.then([&] {
        UpdateNotice& notice = *machine.window->notice();
        EXPECT_EQ(notice.left(), 1024 - 250);
        EXPECT_EQ(notice.style.opacity, 180);
        EXPECT_TRUE(notice.style.notice);
        EXPECT_EQ(notice.messageLabel.text(), "Tilvar\r\nДоступна для закачки версия 1.10");
        EXPECT_EQ(notice.actionLabel.text(), "Загрузить...");
        EXPECT_EQ(notice.newsLabel.text(), "Что нового?");
        tops.push_back(notice.top());
        while (notice.slideTimer.enabled()) {
            EXPECT_FALSE(notice.blinkTimer.enabled()) << "its caption stays while it rises";
            notice.slideTimer.userTick();
            tops.push_back(notice.top());
        }
    });
    machine.loop.then([&] {
        UpdateNotice& notice = *machine.window->notice();
        EXPECT_EQ(notice.top(), 740 - 100);
        // The action label blinks; the news label does not.
        EXPECT_TRUE(notice.blinkTimer.enabled());
        notice.blinkTimer.userTick();
        EXPECT_EQ(notice.actionLabel.text(), "");
        notice.blinkTimer.userTick();
        EXPECT_EQ(notice.actionLabel.text(), "Загрузить...");
        EXPECT_EQ(machine.window->noticeTimer.interval(), 20000);
        machine.window->noticeTimer.userTick();
    });
    machine.loop.then([&] {
        UpdateNotice& notice = *machine.window->notice();
        while (notice.slideTimer.enabled()) notice.slideTimer.userTick();
        EXPECT_EQ(notice.top(), 768 - 20);
    });
    EXPECT_FALSE(machine.start());
    ASSERT_EQ(tops.size(), (748u - 640u) / 2 + 1);
    for (std::size_t i = 1; i < tops.size(); ++i) EXPECT_EQ(tops[i - 1] - tops[i], 2);
    EXPECT_EQ(machine.window->notice(), nullptr) << "gone after sliding out";
}

// Over a taskbar at the top (or none that Wine draws), the notice rests on
// the bottom of the work area instead.
TEST(UpdaterNotice, TaskbarNotBelowPlacesItOnTheWorkArea) {
    UpdaterMachine machine;
    machine.session.taskbarRect = ui::Rect{0, 0, 1024, 30};
    machine.session.work = {0, 30, 1024, 738};
    machine.offer("1.10\n");
    machine.answerVersionFile();
    machine.slideNotice();
    machine.loop.then([&] {
        EXPECT_EQ(machine.window->notice()->top(), 768 - 100);
        machine.window->noticeTimer.userTick();
    });
    machine.slideNotice();
    EXPECT_FALSE(machine.start());
}

// The notice is placed from its size on the screen: at 96 and 144 DPI it
// stands whole on a 1280 x 800 screen, on the taskbar at its right.
TEST(UpdaterNotice, StandsWholeAboveTheTaskbarAtEveryDpi) {
    for (const int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        UpdaterMachine machine;
        machine.toolkit.dpi = dpi;
        machine.session.screenRect = {0, 0, 1280, 800};
        machine.session.taskbarRect = ui::Rect{0, 770, 1280, 30};
        machine.session.work = {0, 0, 1280, 770};
        machine.offer("1.10\n");
        machine.answerVersionFile();
        machine.loop.then([&] {
            const UpdateNotice& notice = *machine.window->notice();
            EXPECT_TRUE(notice.visible()) << "shown once placed";
            EXPECT_EQ(notice.top(), 800 - 20) << "starts inside the bottom edge";
        });
        machine.slideNotice();
        machine.loop.then([&] {
            const ui::Rect shown = machine.toolkit.windowRect(*machine.window->notice());
            const ui::Rect want{1280 - 250 * dpi / 96, 770 - 100 * dpi / 96, 250 * dpi / 96, 100 * dpi / 96};
            EXPECT_EQ(std::tie(shown.left, shown.top, shown.width, shown.height),
                      std::tie(want.left, want.top, want.width, want.height));
            machine.window->noticeTimer.userTick();
        });
        machine.slideNotice();
        EXPECT_FALSE(machine.start());
        EXPECT_TRUE(machine.loop.scriptDone());
    }
}

// The news window keeps the notice up past its 20 seconds until it is hidden;
// then both go.
TEST(UpdaterNotice, NewsWindowKeepsItUp) {
    UpdaterMachine machine;
    machine.offer("1.10\n\xcd\xee\xe2\xee\xe5\n");  // "Новое" in Windows-1251
    machine.answerVersionFile();
    machine.slideNotice();
    machine.loop.then([&] {
        machine.window->notice()->newsLabel.userClick();
        machine.window->noticeTimer.userTick();
    });
    machine.loop.then([&] {
        EXPECT_EQ(machine.news.opened, 1);
        EXPECT_NE(machine.window->notice()->slideTimer.enabled(), true) << "still up";
        machine.news.shown = false;
    });
    machine.slideNotice();
    EXPECT_FALSE(machine.start());
    EXPECT_TRUE(machine.loop.scriptDone());
    EXPECT_EQ(machine.window->target().newsLines, std::vector<std::string>{"Новое"});
}

// A close request while the notice is up (the session ends, say) ends the
// updater as if the notice had passed.
TEST(UpdaterNotice, CloseRequestEndsLikeAPassingNotice) {
    UpdaterMachine machine;
    machine.offer("1.10\n");
    machine.answerVersionFile();
    machine.slideNotice();
    machine.loop.then([&] { machine.window->userCloseRequest(); });
    EXPECT_FALSE(machine.start());
    EXPECT_FALSE(machine.window->closed());
    EXPECT_FALSE(machine.files.folderExists(kUpdateDir));
}

}  // namespace
}  // namespace tilvar::updater::testing
