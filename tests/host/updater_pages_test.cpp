#include <gtest/gtest.h>

#include "updater_fixture.h"

namespace tilvar::updater::testing {
namespace {

struct PageLook {
    std::string title;
    bool progress, cancel, next;
    std::string nextCaption;
};

PageLook lookOf(const UpdaterWindow& w) {
    return {w.titleLabel.text(), w.progressBar.visible(), w.cancelButton.enabled(), w.nextButton.enabled(),
            w.nextButton.text()};
}

void expectLook(const UpdaterWindow& w, const PageLook& want) {
    const PageLook got = lookOf(w);
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.progress, want.progress) << "progress bar";
    EXPECT_EQ(got.cancel, want.cancel) << "Cancel";
    EXPECT_EQ(got.next, want.next) << "Next";
    EXPECT_EQ(got.nextCaption, want.nextCaption);
}

const std::string kContinue = "Продолжить >>", kFinish = "Завершить";

// The whole road: confirm, download, extract, confirm, install, finish.
TEST(UpdaterPages, WalkThroughEveryPage) {
    UpdaterMachine machine;
    machine.reachPage1();
    UpdaterWindow& w = *machine.window;
    ASSERT_TRUE(machine.started);
    EXPECT_TRUE(w.visible());
    EXPECT_EQ(w.caption, "Обновление утилиты \"Tilvar\"");
    expectLook(w, {"Подтверждение начала загрузки", false, true, true, kContinue});
    EXPECT_EQ(w.infoLabel.text(),
              "Будет выполнена загрузка файлов для обновления приложения.\r\n"
              "Нажмите кнопку \"Продолжить\" для начала загрузки.");

    machine.offerArchive("0123456789");
    w.nextButton.userClick();
    EXPECT_EQ(w.page(), 2);
    expectLook(w, {"Загрузка...", true, true, false, kContinue});
    EXPECT_TRUE(w.downloading());
    EXPECT_EQ(w.infoLabel.text(), "Выполняется загрузка...");

    // The report of a finished download moves on to extraction, whose
    // success leads to the confirmation of the installation.
    machine.installer.duringExtract = [&](StepProgress&) {
        EXPECT_EQ(w.page(), 3);
        expectLook(w, {"Извлечение из архива...", true, true, false, kContinue});
    };
    machine.background.runAll();
    EXPECT_EQ(machine.http.requested.back(), kArchiveUrl);
    EXPECT_EQ(machine.files.files.at(kArchive), "0123456789");
    EXPECT_EQ(w.page(), 4);
    expectLook(w, {"Подтверждение начала установки", false, true, true, kContinue});

    w.nextButton.userClick();
    EXPECT_EQ(w.page(), 6);
    expectLook(w, {"Обновление завершено", false, false, true, kFinish});
    EXPECT_EQ(w.infoLabel.text(), "Будет запущена новая версия приложения.\r\nНажмите кнопку \"Завершить\"");

    w.nextButton.userClick();
    EXPECT_EQ(machine.installer.calls, (std::vector<std::string>{"extract", "install", "start " + kMainExe}));
    EXPECT_TRUE(w.closed());
}

TEST(UpdaterPages, FailedStepsEndOnPage7WithTheirText) {
    for (const char* step : {"extract", "install"}) {
        SCOPED_TRACE(step);
        UpdaterMachine machine;
        machine.reachPage1();
        (std::string(step) == "extract" ? machine.installer.extractOutcome : machine.installer.installOutcome) =
            {false, "Ошибка при копировании"};
        machine.offerArchive();
        machine.window->nextButton.userClick();
        machine.background.runAll();
        if (machine.window->page() == 4) machine.window->nextButton.userClick();
        EXPECT_EQ(machine.window->page(), 7);
        expectLook(*machine.window, {"Обновление не выполнено!", false, false, true, kFinish});
        EXPECT_EQ(machine.window->infoLabel.text(), "Ошибка при копировании");
    }
}

// Without an installer the pages stop where extraction begins: page 3, and
// only Cancel leads on.
TEST(UpdaterPages, WithoutAnInstallerStopsOnTheExtractionPage) {
    UpdaterMachine machine;
    machine.services.installer = nullptr;
    machine.reachPage1();
    machine.offerArchive();
    machine.window->nextButton.userClick();
    machine.background.runAll();
    EXPECT_EQ(machine.window->page(), 3);
    machine.window->cancelButton.userClick();
    EXPECT_EQ(machine.window->page(), 7);
}

// A close request on a working page cancels to page 7; a second one, or the
// first on a finishing page, closes.
TEST(UpdaterPages, CloseRequestsOnEachPage) {
    for (int page = 1; page <= 7; ++page) {
        SCOPED_TRACE(page);
        UpdaterMachine machine;
        machine.reachPage1();
        UpdaterWindow& w = *machine.window;
        machine.offerArchive();
        // Reach the page; 3 and 5 are caught inside their steps.
        bool asked = false;
        const auto closeHere = [&](StepProgress& progress) {
            asked = true;
            w.userCloseRequest();
            EXPECT_EQ(progress.stopRequested(), page == 3) << "only extraction stops";
            EXPECT_EQ(w.page(), 7);
        };
        if (page == 3) machine.installer.duringExtract = closeHere;
        if (page == 5) machine.installer.duringInstall = closeHere;
        if (page >= 2) w.nextButton.userClick();
        if (page >= 3 && page != 7) machine.background.runAll();
        if (page >= 5 && page != 7) w.nextButton.userClick();
        if (page == 7) w.cancelButton.userClick();
        if (page == 3 || page == 5) {
            EXPECT_TRUE(asked);
            EXPECT_FALSE(w.closed());
        } else if (page == 6 || page == 7) {
            w.userCloseRequest();
            EXPECT_TRUE(w.closed());
            continue;
        } else {
            ASSERT_EQ(w.page(), page);
            w.userCloseRequest();
            EXPECT_EQ(w.page(), 7);
            EXPECT_FALSE(w.closed());
        }
        w.userCloseRequest();
        EXPECT_TRUE(w.closed());
    }
}

TEST(UpdaterPages, CloseOnPage6DoesNotStartTheNewVersion) {
    UpdaterMachine machine;
    machine.reachPage1();
    machine.offerArchive();
    machine.window->nextButton.userClick();
    machine.background.runAll();
    machine.window->nextButton.userClick();
    ASSERT_EQ(machine.window->page(), 6);
    machine.window->userCloseRequest();
    EXPECT_TRUE(machine.window->closed());
    EXPECT_EQ(machine.installer.calls, (std::vector<std::string>{"extract", "install"}));
}

// The empty part of the bottom strip cancels only where Cancel is enabled.
TEST(UpdaterPages, BottomStripClickCancelsOnlyWhereCancelCould) {
    UpdaterMachine machine;
    machine.reachPage1();
    machine.offerArchive();
    machine.window->nextButton.userClick();
    machine.background.runAll();
    machine.window->nextButton.userClick();
    ASSERT_EQ(machine.window->page(), 6);
    machine.window->bottomStrip.userClick();
    EXPECT_EQ(machine.window->page(), 6);

    UpdaterMachine second;
    second.reachPage1();
    second.window->bottomStrip.userClick();
    EXPECT_EQ(second.window->page(), 7);
    EXPECT_EQ(second.window->infoLabel.text(), "Обновление было прервано!");
}

// ---- The download ---------------------------------------------------------------

TEST(UpdaterDownload, FailuresEndOnPage7NamingTheArchive) {
    struct Case {
        const char* name;
        std::function<void(UpdaterMachine&)> arrange;
    };
    const Case cases[] = {
        {"not found", [](UpdaterMachine&) {}},
        {"error or redirect status", [](UpdaterMachine& m) { m.http.answers[kArchiveUrl] = {.body = "moved", .success = false}; }},
        {"local archive cannot be made", [](UpdaterMachine& m) {
             m.offerArchive();
             m.files.locked.insert(kArchive);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdaterMachine machine;
        machine.reachPage1();
        c.arrange(machine);
        machine.window->nextButton.userClick();
        machine.background.runAll();
        EXPECT_EQ(machine.window->page(), 7);
        EXPECT_EQ(machine.window->infoLabel.text(), kDownloadError);
        EXPECT_FALSE(machine.window->downloading());
        EXPECT_TRUE(machine.installer.calls.empty());
        EXPECT_TRUE(machine.files.fileExists(kLocalVersion));
    }
}

// Cancel during the transfer ends it at once; the failure report then
// replaces the text of the cancelled page. What had arrived stays.
TEST(UpdaterDownload, CancelDuringTheTransfer) {
    UpdaterMachine machine;
    machine.reachPage1();
    machine.offerArchive("abcdefgh");
    machine.http.answers[kArchiveUrl].duringBody = [&] {
        machine.window->cancelButton.userClick();
        EXPECT_EQ(machine.window->infoLabel.text(), "Обновление было прервано!");
    };
    machine.window->nextButton.userClick();
    machine.background.runAll();
    EXPECT_EQ(machine.window->page(), 7);
    EXPECT_EQ(machine.window->infoLabel.text(), kDownloadError);
    EXPECT_EQ(machine.files.files.at(kArchive), "ab");
    EXPECT_TRUE(machine.files.fileExists(kLocalVersion));
    EXPECT_TRUE(machine.installer.calls.empty());
}

// Cancel after the last byte but before the report: no report follows.
TEST(UpdaterDownload, CancelAfterTheTransferBeforeItsReport) {
    UpdaterMachine machine;
    machine.reachPage1();
    machine.offerArchive();
    machine.window->nextButton.userClick();
    machine.background.work();
    machine.window->cancelButton.userClick();
    machine.background.report();
    EXPECT_EQ(machine.window->page(), 7);
    EXPECT_EQ(machine.window->infoLabel.text(), "Обновление было прервано!");
    EXPECT_TRUE(machine.installer.calls.empty());
}

TEST(UpdaterDownload, ProgressFollowsTheAnnouncedLength) {
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced);
        UpdaterMachine machine;
        machine.reachPage1();
        machine.offerArchive(std::string(400, 'x'), announced);
        machine.http.answers[kArchiveUrl].duringBody = [&] { machine.window->progressTimer.userTick(); };
        machine.installer.duringExtract = [&](StepProgress&) { EXPECT_EQ(machine.window->progressBar.position(), 0); };
        std::vector<int> seen;
        machine.window->nextButton.userClick();
        // The transfer has run a quarter when the window looks.
        machine.background.work();
        seen.push_back(machine.window->progressBar.position());
        machine.window->progressTimer.userTick();
        seen.push_back(machine.window->progressBar.position());
        machine.background.report();
        EXPECT_EQ(seen, announced ? (std::vector<int>{25, 100}) : (std::vector<int>{0, 0}));
        EXPECT_EQ(machine.window->page(), 4) << "completes either way";
        EXPECT_FALSE(machine.window->progressTimer.enabled());
    }
}

}  // namespace
}  // namespace tilvar::updater::testing
