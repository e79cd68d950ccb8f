/*
 * Walks the updater's window from an accepted offer through download, extraction and installation,
 * and checks page, texts and buttons at each stop. A click acts at once, but the transfer it
 * starts waits in machine.background until runAll(), or work() and then report(), so a test
 * chooses how far the download has come when the next click arrives. The archive has to be offered
 * before that work runs, or the download ends on its error page. What happens inside a running
 * step is seen through the hooks duringBody, duringExtract and duringInstall.
 */
#include <gtest/gtest.h>

#include "updater_fixture.h"

namespace tilvar::updater::testing {
namespace {

// The info text is left out, since the tests compare it on its own. Expectations are written as
// bare braces, so the order of the three bools matters: progress bar shown, Cancel enabled, Next
// enabled. Swapping two of them would still compile.
struct PageLook {
    std::string title;
    bool progress, cancel, next;
    std::string nextCaption;
};

PageLook lookOf(const UpdaterWindow& w) {
    return {w.titleLabel.text(), w.progressBar.visible(), w.cancelButton.enabled(), w.nextButton.enabled(),
            w.nextButton.text()};
}

// Compares field by field with checks that do not end the test, so one wrong page reports all its
// differences together. The three bools carry a label because a bare true or false would not tell
// which control was meant.
void expectLook(const UpdaterWindow& w, const PageLook& want) {
    const PageLook got = lookOf(w);
    EXPECT_EQ(got.title, want.title);
    EXPECT_EQ(got.progress, want.progress) << "progress bar";
    EXPECT_EQ(got.cancel, want.cancel) << "Cancel";
    EXPECT_EQ(got.next, want.next) << "Next";
    EXPECT_EQ(got.nextCaption, want.nextCaption);
}

// One button plays both roles, and its caption is what tells them apart: the tests click
// nextButton for Continue and for Finish alike.
const std::string kContinue = "Продолжить >>", kFinish = "Завершить";

// The whole road: confirm, download, extract, confirm, install, finish.
TEST(UpdaterPages, WalkThroughEveryPage) {
    UpdaterMachine machine;
    machine.acceptOffer();
    UpdaterWindow& w = *machine.window;
    ASSERT_TRUE(machine.started);
    EXPECT_TRUE(w.visible());
    EXPECT_EQ(w.caption, "Обновление утилиты \"Tilvar\"");
    expectLook(w, {"Подтверждение начала загрузки", false, true, true, kContinue});
    EXPECT_EQ(w.infoLabel.text(),
              "Будет выполнена загрузка файлов для обновления приложения.\r\n"
              "Нажмите кнопку \"Продолжить\" для начала загрузки.");

    machine.offerArchive("0123456789");
    // The click changes the page and marks the download as running, but nothing has been
    // transferred yet. That leaves the Downloading page standing still for the checks below, until
    // runAll().
    w.nextButton.userClick();
    EXPECT_EQ(w.page(), Page::Downloading);
    expectLook(w, {"Загрузка...", true, true, false, kContinue});
    EXPECT_TRUE(w.downloading());
    EXPECT_EQ(w.infoLabel.text(), "Выполняется загрузка...");

    // The report of a finished download moves on to extraction, whose
    // success leads to the confirmation of the installation.
    machine.installer.duringExtract = [&](StepProgress&) {
        // Extraction begins and ends within runAll(), so its page can be observed only from inside
        // the step.
        EXPECT_EQ(w.page(), Page::Extracting);
        expectLook(w, {"Извлечение из архива...", true, true, false, kContinue});
    };
    machine.background.runAll();
    // The last request is the one that counts, because start-up's request for the version file
    // goes into the same list.
    EXPECT_EQ(machine.http.requested.back(), kArchiveUrl);
    EXPECT_EQ(machine.files.files.at(kArchive), "0123456789");
    EXPECT_EQ(w.page(), Page::ConfirmInstall);
    expectLook(w, {"Подтверждение начала установки", false, true, true, kContinue});

    // Installation runs to its end inside this click, without any background work, so the next
    // page to be seen is already Finished.
    w.nextButton.userClick();
    EXPECT_EQ(w.page(), Page::Finished);
    expectLook(w, {"Обновление завершено", false, false, true, kFinish});
    EXPECT_EQ(w.infoLabel.text(), "Будет запущена новая версия приложения.\r\nНажмите кнопку \"Завершить\"");

    w.nextButton.userClick();
    // The exact list shows the order of the steps and that none ran twice. The start of the new
    // version comes from the click on Finish just above.
    EXPECT_EQ(machine.installer.calls, (std::vector<std::string>{"extract", "install", "start " + kMainExe}));
    EXPECT_TRUE(w.closed());
}

TEST(UpdaterPages, FailedStepsEndNotUpdatedWithTheirText) {
    for (const char* step : {"extract", "install"}) {
        SCOPED_TRACE(step);
        UpdaterMachine machine;
        machine.acceptOffer();
        (std::string(step) == "extract" ? machine.installer.extractOutcome : machine.installer.installOutcome) =
            {false, "Ошибка при копировании"};
        machine.offerArchive();
        machine.window->nextButton.userClick();
        machine.background.runAll();
        // A failed extraction has already ended on NotUpdated after runAll(). The install case has
        // extracted successfully, waits on ConfirmInstall and needs one more click to reach its
        // failing step.
        if (machine.window->page() == Page::ConfirmInstall) machine.window->nextButton.userClick();
        EXPECT_EQ(machine.window->page(), Page::NotUpdated);
        expectLook(*machine.window, {"Обновление не выполнено!", false, false, true, kFinish});
        EXPECT_EQ(machine.window->infoLabel.text(), "Ошибка при копировании");
    }
}

// Without an installer the pages stop where extraction begins, and only
// Cancel leads on.
TEST(UpdaterPages, WithoutAnInstallerStopsOnTheExtractionPage) {
    UpdaterMachine machine;
    machine.services.installer = nullptr;
    machine.acceptOffer();
    machine.offerArchive();
    machine.window->nextButton.userClick();
    machine.background.runAll();
    // The download has succeeded and been reported, but there is no step that could run or fail.
    // The page therefore rests on Extracting and does not turn to NotUpdated by itself.
    EXPECT_EQ(machine.window->page(), Page::Extracting);
    machine.window->cancelButton.userClick();
    EXPECT_EQ(machine.window->page(), Page::NotUpdated);
}

// A close request on a working page cancels to NotUpdated; a second one, or
// the first on a finishing page, closes.
TEST(UpdaterPages, CloseRequestsOnEachPage) {
    for (const Page page : {Page::ConfirmDownload, Page::Downloading, Page::Extracting, Page::ConfirmInstall,
                            Page::Installing, Page::Finished, Page::NotUpdated}) {
        SCOPED_TRACE(::testing::PrintToString(page));
        UpdaterMachine machine;
        machine.acceptOffer();
        UpdaterWindow& w = *machine.window;
        machine.offerArchive();
        // Reach the page; extraction and installation are caught inside their steps.
        const bool inStep = page == Page::Extracting || page == Page::Installing;
        // Proves that the hook ran; otherwise the expectations inside it would be skipped without
        // notice.
        bool asked = false;
        // Sends the close request from within the running step, while Extracting or Installing is
        // the current page. The page turns to NotUpdated in both cases, but the stop request
        // reaches extraction alone: an installation under way is carried to its end.
        const auto closeHere = [&](StepProgress& progress) {
            asked = true;
            w.userCloseRequest();
            EXPECT_EQ(progress.stopRequested(), page == Page::Extracting) << "only extraction stops";
            EXPECT_EQ(w.page(), Page::NotUpdated);
        };
        if (page == Page::Extracting) machine.installer.duringExtract = closeHere;
        if (page == Page::Installing) machine.installer.duringInstall = closeHere;
        // The comparisons rely on the enumerators of Page standing in the order of the walk.
        // Installing takes all three moves, Next, runAll() and Next; ConfirmInstall takes the
        // first two; Downloading only the first. NotUpdated is excluded by name from the later
        // moves because it is reached through Cancel.
        if (page >= Page::Downloading) w.nextButton.userClick();
        if (page >= Page::Extracting && page != Page::NotUpdated) machine.background.runAll();
        if (page >= Page::Installing && page != Page::NotUpdated) w.nextButton.userClick();
        if (page == Page::NotUpdated) w.cancelButton.userClick();
        if (inStep) {
            EXPECT_TRUE(asked);
            // The step has returned by now. The single request made inside it was spent on
            // cancelling, so the window is still open.
            EXPECT_FALSE(w.closed());
        } else if (page == Page::Finished || page == Page::NotUpdated) {
            // Nothing is left to cancel on these two pages, so the first request closes the window
            // and the shared second request at the end of the loop is skipped.
            w.userCloseRequest();
            EXPECT_TRUE(w.closed());
            continue;
        } else {
            // A wrong page here would make the checks below judge some other page. The assertion
            // leaves the whole test, so the remaining pages are not tried after it fails.
            ASSERT_EQ(w.page(), page);
            w.userCloseRequest();
            EXPECT_EQ(w.page(), Page::NotUpdated);
            EXPECT_FALSE(w.closed());
        }
        w.userCloseRequest();
        EXPECT_TRUE(w.closed());
    }
}

// Takes the same walk as WalkThroughEveryPage up to the Finished page, but leaves by a close
// request. Both ways close the window; the missing "start" entry in the calls is the difference.
TEST(UpdaterPages, CloseWhenFinishedDoesNotStartTheNewVersion) {
    UpdaterMachine machine;
    machine.acceptOffer();
    machine.offerArchive();
    machine.window->nextButton.userClick();
    machine.background.runAll();
    machine.window->nextButton.userClick();
    ASSERT_EQ(machine.window->page(), Page::Finished);
    machine.window->userCloseRequest();
    EXPECT_TRUE(machine.window->closed());
    EXPECT_EQ(machine.installer.calls, (std::vector<std::string>{"extract", "install"}));
}

// The empty part of the bottom strip cancels only where Cancel is enabled.
TEST(UpdaterPages, BottomStripClickCancelsOnlyWhereCancelCould) {
    UpdaterMachine machine;
    machine.acceptOffer();
    machine.offerArchive();
    machine.window->nextButton.userClick();
    machine.background.runAll();
    machine.window->nextButton.userClick();
    ASSERT_EQ(machine.window->page(), Page::Finished);
    machine.window->bottomStrip.userClick();
    EXPECT_EQ(machine.window->page(), Page::Finished);

    // The first machine has passed the pages where Cancel is enabled, so the positive half needs a
    // fresh one. Its first page is enough, and no archive has to be offered.
    UpdaterMachine second;
    second.acceptOffer();
    second.window->bottomStrip.userClick();
    EXPECT_EQ(second.window->page(), Page::NotUpdated);
    EXPECT_EQ(second.window->infoLabel.text(), "Обновление было прервано!");
}

// Enter clicks Continue or Finish wherever the focus is, Esc clicks Cancel;
// each only where that button is enabled.
TEST(UpdaterPages, EnterAndEscClickWhereTheirButtonsCould) {
    // These functions take a machine standing on ConfirmDownload to the state a case needs; the
    // empty one leaves it where it is.
    const auto confirmDownload = [](UpdaterMachine&) {};
    const auto downloading = [](UpdaterMachine& m) { m.window->nextButton.userClick(); };
    const auto finished = [](UpdaterMachine& m) {
        m.window->nextButton.userClick();
        m.background.runAll();
        m.window->nextButton.userClick();
    };
    // Moves the focus and nothing else. If Enter went to the focused button, this case would end
    // on NotUpdated and not on Downloading.
    const auto cancelFocused = [](UpdaterMachine& m) { m.window->cancelButton.setFocus(); };
    struct Case {
        const char* name;
        std::function<void(UpdaterMachine&)> reach;
        int key;
        // Page and closed state are checked apart, because closing does not change the page:
        // "Enter finishes" expects Finished together with a closed window.
        Page after;
        bool closed;
    };
    const Case cases[] = {
        {"Enter confirms the download", confirmDownload, ui::key::Enter, Page::Downloading, false},
        {"Esc cancels the download's confirmation", confirmDownload, ui::key::Escape, Page::NotUpdated, false},
        {"Enter with Cancel focused still confirms", cancelFocused, ui::key::Enter, Page::Downloading, false},
        {"Enter while Continue is off does nothing", downloading, ui::key::Enter, Page::Downloading, false},
        {"Esc stops the download", downloading, ui::key::Escape, Page::NotUpdated, false},
        {"Esc while Cancel is off does nothing", finished, ui::key::Escape, Page::Finished, false},
        {"Enter finishes", finished, ui::key::Enter, Page::Finished, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdaterMachine machine;
        machine.acceptOffer();
        machine.offerArchive();
        c.reach(machine);
        ui::KeyEvent event{.key = c.key};
        machine.window->userKey(event);
        // The key counts as consumed even when its button is disabled, so the two cases that do
        // nothing expect true here as well.
        EXPECT_TRUE(event.consumed);
        EXPECT_EQ(machine.window->page(), c.after);
        EXPECT_EQ(machine.window->closed(), c.closed);
    }
}

// ---- The download ---------------------------------------------------------------

TEST(UpdaterDownload, FailuresEndNotUpdatedNamingTheArchive) {
    struct Case {
        const char* name;
        std::function<void(UpdaterMachine&)> arrange;
    };
    // The cases break the transfer at different points: no answer for the address, an answer
    // marked unsuccessful whose body must not pass for an archive, and a good answer that cannot
    // be written to disk. All three end with the same text.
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
        machine.acceptOffer();
        // Arranged after the offer was accepted, so start-up has its version file and the fault
        // strikes the archive alone.
        c.arrange(machine);
        machine.window->nextButton.userClick();
        machine.background.runAll();
        EXPECT_EQ(machine.window->page(), Page::NotUpdated);
        EXPECT_EQ(machine.window->infoLabel.text(), kDownloadError);
        EXPECT_FALSE(machine.window->downloading());
        EXPECT_TRUE(machine.installer.calls.empty());
        // The version file survives a failed download. Found without its archive at the next
        // start, it marks an interrupted update, and the folder is emptied and fetched again.
        EXPECT_TRUE(machine.files.fileExists(kLocalVersion));
    }
}

// Cancel during the transfer ends it at once; the failure report then
// replaces the text of the cancelled page. What had arrived stays.
TEST(UpdaterDownload, CancelDuringTheTransfer) {
    UpdaterMachine machine;
    machine.acceptOffer();
    machine.offerArchive("abcdefgh");
    machine.http.answers[kArchiveUrl].duringBody = [&] {
        machine.window->cancelButton.userClick();
        EXPECT_EQ(machine.window->infoLabel.text(), "Обновление было прервано!");
    };
    machine.window->nextButton.userClick();
    machine.background.runAll();
    EXPECT_EQ(machine.window->page(), Page::NotUpdated);
    EXPECT_EQ(machine.window->infoLabel.text(), kDownloadError);
    // The hook runs after a quarter of the body: of eight bytes the first two are written, and the
    // cancel keeps the other six from following.
    EXPECT_EQ(machine.files.files.at(kArchive), "ab");
    EXPECT_TRUE(machine.files.fileExists(kLocalVersion));
    EXPECT_TRUE(machine.installer.calls.empty());
}

// Cancel after the last byte but before the report: no report follows.
TEST(UpdaterDownload, CancelAfterTheTransferBeforeItsReport) {
    UpdaterMachine machine;
    machine.acceptOffer();
    machine.offerArchive();
    machine.window->nextButton.userClick();
    // work() carries out the transfer and report() hands its result to the window. Calling them
    // separately opens the gap for the cancel, which runAll() would not leave.
    machine.background.work();
    machine.window->cancelButton.userClick();
    machine.background.report();
    EXPECT_EQ(machine.window->page(), Page::NotUpdated);
    // The text of the cancellation stays, whereas a cancel during the transfer is overwritten by
    // kDownloadError.
    EXPECT_EQ(machine.window->infoLabel.text(), "Обновление было прервано!");
    EXPECT_TRUE(machine.installer.calls.empty());
}

TEST(UpdaterDownload, ProgressFollowsTheAnnouncedLength) {
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced);
        UpdaterMachine machine;
        machine.acceptOffer();
        machine.offerArchive(std::string(400, 'x'), announced);
        // The bar moves on a tick of its timer, not with the arriving bytes. This tick comes after
        // 100 of 400 bytes and gives 25; the one after work() sees all 400 and gives 100.
        machine.http.answers[kArchiveUrl].duringBody = [&] { machine.window->progressTimer.userTick(); };
        // Extraction begins with an empty bar, even though the download may have left it at 100.
        machine.installer.duringExtract = [&](StepProgress&) { EXPECT_EQ(machine.window->progressBar.position(), 0); };
        std::vector<int> seen;
        machine.window->nextButton.userClick();
        // The transfer has run a quarter when the window looks.
        machine.background.work();
        seen.push_back(machine.window->progressBar.position());
        machine.window->progressTimer.userTick();
        seen.push_back(machine.window->progressBar.position());
        machine.background.report();
        // Without an announced length there is no total to divide by, so the bar stays at 0 on
        // both looks.
        EXPECT_EQ(seen, announced ? (std::vector<int>{25, 100}) : (std::vector<int>{0, 0}));
        EXPECT_EQ(machine.window->page(), Page::ConfirmInstall) << "completes either way";
        EXPECT_FALSE(machine.window->progressTimer.enabled());
    }
}

}  // namespace
}  // namespace tilvar::updater::testing
