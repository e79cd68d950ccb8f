// The window's side of installation: the wait for the main program, and
// the news window the notice opens.
#include <gtest/gtest.h>

#include "updater/news_window.h"
#include "updater_fixture.h"

namespace tilvar::updater::testing {
namespace {

// While installing, the installer waits; the script says what ends the wait.
struct WaitCase {
    const char* what;
    // Queues the steps that are played during the wait. It gets the very flag that the wait's
    // condition reads.
    std::function<void(UpdaterMachine&, bool& gone)> during;
    // The value the flag should have when the wait returns.
    bool endedByCondition;
};

TEST(UpdaterInstallWait, EndsWhenTheConditionHoldsOrTheTimeIsUp) {
    const WaitCase cases[] = {
        {"the main program ends between two polls",
         [](UpdaterMachine& m, bool& gone) {
             // The first poll finds the flag still false, so the wait has to go on; only the
             // second, after the flag is set, may end it.
             m.loop.then([&m] { m.window->pollTimer.userTick(); });
             m.loop.then([&m, &gone] {
                 gone = true;
                 m.window->pollTimer.userTick();
             });
         },
         true},
        {"the main program stays until the time is up",
         [](UpdaterMachine& m, bool&) { m.loop.then([&m] { m.window->pauseTimer.userTick(); }); }, false},
    };
    for (const auto& c : cases) {
        UpdaterMachine machine;
        // Leaves the download waiting for confirmation, so the first click below starts the
        // transfer and the second, after ConfirmInstall, starts the installation.
        machine.acceptOffer();
        machine.offerArchive();
        machine.window->nextButton.userClick();
        machine.background.runAll();
        ASSERT_EQ(machine.window->page(), Page::ConfirmInstall) << c.what;
        bool gone = false, held = false;
        machine.installer.duringInstall = [&](StepProgress& progress) {
            // Queued before the wait begins, because waitAtMost returns only after one of these
            // steps has ended it.
            c.during(machine, gone);
            progress.waitAtMost(3000, [&] { return gone; });
            // Copied as soon as the wait returns: true if the condition ended it, false if the
            // 3000 ran out.
            held = gone;
            EXPECT_EQ(machine.window->pauseTimer.interval(), 3000) << c.what;
        };
        machine.window->nextButton.userClick();
        EXPECT_EQ(held, c.endedByCondition) << c.what;
        // Both timers must be off whichever of them ended the wait, so no late tick reaches the
        // finished page.
        EXPECT_FALSE(machine.window->pauseTimer.enabled()) << c.what;
        EXPECT_FALSE(machine.window->pollTimer.enabled()) << c.what;
        // Running out of time does not stop the installation: both cases reach the last page.
        EXPECT_EQ(machine.window->page(), Page::Finished) << c.what;
    }
}

TEST(UpdaterNewsWindow, ShowsTheNewsOrTheDefaultLineAndEscDestroysIt) {
    platform::headless::HeadlessToolkit toolkit;
    ui::Form owner("owner", 10, 10);
    NewsWindows news(toolkit);
    UpdateTarget target;
    // No news lines are set yet, which is what brings up the default line.
    target.newVersion = "1.1";

    news.open(target, owner);
    ASSERT_TRUE(news.window());
    EXPECT_TRUE(news.visible());
    EXPECT_EQ(news.window()->caption, "Что нового в версии 1.1");
    EXPECT_EQ(news.window()->newsText.text(), "Информация о новой версии отсутствует");
    EXPECT_EQ(news.window()->clientWidth, 485);
    EXPECT_EQ(news.window()->clientHeight, 285);

    // A second click only raises the one open.
    NewsWindow* first = news.window();
    news.open(target, owner);
    // The same pointer proves that no second window was made.
    EXPECT_EQ(news.window(), first);

    ui::KeyEvent escape{ui::key::Escape};
    news.window()->userKey(escape);
    EXPECT_FALSE(news.visible());
    // The window is destroyed, not just hidden, so the pointer kept in first must not be used from
    // here on.
    EXPECT_EQ(news.window(), nullptr);

    // Opened anew with the lines of the version file.
    target.newsLines = {"Быстрее", "Новые ключи"};
    news.open(target, owner);
    ASSERT_TRUE(news.window());
    // Lines are joined by a line break, with none after the last.
    EXPECT_EQ(news.window()->newsText.text(), "Быстрее\r\nНовые ключи");
    // Closing from code has to end visibility just as Esc did.
    news.close();
    EXPECT_FALSE(news.visible());
}

}  // namespace
}  // namespace tilvar::updater::testing
