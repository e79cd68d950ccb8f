#include <gtest/gtest.h>

#include <algorithm>

#include "app_fixture.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;
using platform::headless::RecordingCanvas;

// Differs from the colours for missing folders used below, so a row left normal cannot be mistaken
// for a marked-out one.
constexpr ui::Color kNormal = 0x202020;

// Rows in display order: a (exists), b (missing), c (a file), d (empty
// path), e (on a share that exists), f (on a share that is gone).
struct Listed : Machine {
    // Everything is in place before start(), which builds the window and reads the list.
    Listed() {
        addAccount("admin", "S-1-5-21-7-500", true);
        title(Hive::CurrentUser, "", "C:\\A\\", "a");
        title(Hive::CurrentUser, "", "C:\\B\\", "b");
        title(Hive::CurrentUser, "", "C:\\file.txt", "c");
        title(Hive::CurrentUser, "", "", "d");
        title(Hive::CurrentUser, "", "\\\\srv\\1c\\E\\", "e");
        title(Hive::CurrentUser, "", "\\\\gone\\1c\\F\\", "f");
        // C:\file.txt is entered as a file and not as a folder, so row c counts as missing
        // although something exists at its path.
        files.folders = {"C:\\A\\", "\\\\srv\\1c\\E\\"};
        files.files = {"C:\\file.txt"};
        start();
    }
    MainWindow& w() { return *window; }
    // One number per row in display order, 1 for a marked row.
    std::vector<int> marks() {
        std::vector<int> out;
        for (int row = 0; row < w().infobaseList.count(); ++row) out.push_back(w().infobaseList.checked(row) ? 1 : 0);
        return out;
    }
    // Calls the draw handler for each row on a fresh canvas and returns the colour of the text
    // drawn. It also checks that the handler puts the canvas's text colour back, since one row's
    // colour must not leak into what is drawn next. A row that draws no text makes at(0) throw.
    std::vector<ui::Color> paint() {
        std::vector<ui::Color> colours;
        for (int row = 0; row < w().infobaseList.count(); ++row) {
            RecordingCanvas canvas(kNormal);
            w().infobaseList.onDrawItem(row, canvas, {}, row == w().infobaseList.current());
            EXPECT_EQ(canvas.textColor(), kNormal);
            colours.push_back(canvas.lines.at(0).color);
        }
        return colours;
    }
    // The path must match as it was asked for, final backslash included.
    bool queriedOnThisThread(const std::string& path) {
        return std::count(files.folderQueries.begin(), files.folderQueries.end(), path) > 0;
    }
};

TEST(ListView, LocalRowsAreTestedAtEveryPaintAndNetworkRowsOffTheWindowThread) {
    Listed m;
    // Queries made while the window started are dropped, so what is recorded from here on comes
    // from painting.
    m.files.folderQueries.clear();
    const ui::Color red = 255;
    // Until the share answers, its rows keep the normal colour.
    EXPECT_EQ(m.paint(), (std::vector<ui::Color>{kNormal, red, red, red, kNormal, kNormal}));
    EXPECT_FALSE(m.queriedOnThisThread("\\\\srv\\1c\\E\\"));
    EXPECT_FALSE(m.queriedOnThisThread("\\\\gone\\1c\\F\\"));
    // One question for each share row, e and f. Neither has run yet.
    EXPECT_EQ(m.background.pending(), 2u);

    platform::headless::RecordingPeer peer;
    // With a peer attached, the list's repaint requests can be counted.
    m.w().infobaseList.attach(&peer);
    m.background.runAll();  // answers arrive; only the one that changes a colour repaints
    EXPECT_EQ(peer.count(ui::Aspect::Repaint), 1);
    EXPECT_EQ(m.paint(), (std::vector<ui::Color>{kNormal, red, red, red, kNormal, red}));
    // peer is destroyed before m at the end of the test, so the list must let go of it first.
    m.w().infobaseList.attach(nullptr);

    m.files.folders.insert("C:\\B\\");  // no result is kept for local folders
    EXPECT_EQ(m.paint()[1], kNormal);
}

TEST(ListView, NoExistsColourIsReadAtEachPaintAlsoOnTheSelectedRow) {
    Listed m;
    m.w().infobaseList.setCurrent(1);
    // Set after the window has started and painted with no further call, so a colour remembered
    // from the start would fail here.
    m.w().settings().missingFolderColor = 0xFF0000;
    EXPECT_EQ(m.paint()[1], 0xFF0000u);
    EXPECT_EQ(m.paint()[0], kNormal);
}

TEST(ListView, MarkingCommandsAndTheStatusLine) {
    Listed m;
    MainWindow& w = m.w();
    const auto status = [&] { return w.statusLine.text(); };

    m.key(ui::key::F2);
    EXPECT_EQ(m.marks(), (std::vector<int>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(status(), "Всего информационных баз: 6 , помечено: 6");
    m.key(ui::key::F5);
    EXPECT_EQ(m.marks(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    w.infobaseList.setCurrent(4);
    // Marks from the first row through the current one: with the cursor on row 4, five rows.
    m.key(ui::key::F7);
    EXPECT_EQ(m.marks(), (std::vector<int>{1, 1, 1, 1, 1, 0}));
    // Rows 0 to 4 are marked at this point. F3 has to leave rows 0 and 1 unmarked, or the next
    // expectation fails.
    m.key(ui::key::F3);
    w.infobaseList.setCurrent(2);
    // The counterpart of F7: marks from the current row through the last, here rows 2 to 5.
    m.key(ui::key::F6);
    EXPECT_EQ(m.marks(), (std::vector<int>{0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(status(), "Всего информационных баз: 6 , помечено: 4");
    w.infobaseList.setCurrent(0);
    m.key(ui::key::F6);  // marks only; nothing is unmarked
    EXPECT_EQ(m.marks(), (std::vector<int>{1, 1, 1, 1, 1, 1}));
}

TEST(ListView, F4AndEnterToggleAndMoveOnButStayOnTheLastRow) {
    Listed m;
    MainWindow& w = m.w();
    m.key(ui::key::F4);
    EXPECT_EQ(m.marks(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(w.infobaseList.current(), 1);
    EXPECT_EQ(w.pathLine.text(), "C:\\B\\");  // the path line follows the cursor
    m.key(ui::key::Enter);                      // passed on by the window while no panel is shown
    EXPECT_EQ(m.marks(), (std::vector<int>{1, 1, 0, 0, 0, 0}));
    w.infobaseList.setCurrent(5);
    // On the last row the cursor has nowhere to go, so a second F4 meets the same row and takes
    // the mark off again. Rows 0 and 1 account for the final count of 2.
    m.key(ui::key::F4);
    EXPECT_EQ(w.infobaseList.current(), 5);
    EXPECT_TRUE(w.infobaseList.checked(5));
    m.key(ui::key::F4);
    EXPECT_FALSE(w.infobaseList.checked(5));
    EXPECT_EQ(w.statusLine.text(), "Всего информационных баз: 6 , помечено: 2");
}

TEST(ListView, ThePasswordListKeyMarksNothing) {
    Listed m;
    m.w().infobaseList.setCurrent(5);
    // Plain F7 on the last row would mark all six, so a count of 0 shows that the modified key is
    // not taken for it.
    m.key(ui::key::F7, true, true, true);  // no passwords stored: nothing to show, passed on
    EXPECT_EQ(m.w().infobaseList.checkedCount(), 0);
}

TEST(ListView, EnterWhileAPanelIsShownDoesNotReachTheList) {
    Listed m;
    m.w().reportPanel.show();
    // With no panel shown, Enter would have marked row 0.
    m.key(ui::key::Enter);
    EXPECT_EQ(m.marks(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

TEST(ListView, SpaceTogglesInPlaceAndATickClickTogglesTheRowClicked) {
    Listed m;
    m.w().infobaseList.setFocus();
    m.w().infobaseList.userToggle(m.w().infobaseList.current());
    EXPECT_TRUE(m.w().infobaseList.checked(0));
    EXPECT_EQ(m.w().infobaseList.current(), 0);
    // A click selects its row as any click in a list does.
    m.w().infobaseList.userToggle(3);
    EXPECT_TRUE(m.w().infobaseList.checked(3));
    EXPECT_EQ(m.w().infobaseList.current(), 3);
    EXPECT_EQ(m.w().statusLine.text(), "Всего информационных баз: 6 , помечено: 2");
}

TEST(ListView, F3ThenF8LeavesExactlyTheMissingFoldersMarkedWithFreshNetworkAnswers) {
    Listed m;
    m.key(ui::key::F2);
    m.key(ui::key::F3);
    // Queued before F8 because m.key() returns only once the wait is over; the answers have to
    // arrive from inside it.
    m.loop.then([&] {
        EXPECT_TRUE(m.w().busy());
        m.background.runAll();
    });
    m.key(ui::key::F8);
    // The file in row c and the empty path in row d count as missing folders, along with b and the
    // lost share f.
    EXPECT_EQ(m.marks(), (std::vector<int>{0, 1, 1, 1, 0, 1}));
    EXPECT_FALSE(m.w().busy());
    // Proves that the queued step ran. Had F8 not waited, the check of busy() inside it would have
    // been skipped unnoticed.
    EXPECT_TRUE(m.loop.scriptDone());
}

TEST(ListView, F8KeepsExistingMarksAndEscGivesUpTheWait) {
    Listed m;
    m.w().infobaseList.userToggle(0);
    m.loop.then([&] { m.key(ui::key::Escape); });
    m.key(ui::key::F8);
    // Rows b, c and d need no answer from a share, yet they stay unmarked too: a cancelled F8
    // applies nothing.
    EXPECT_EQ(m.marks(), (std::vector<int>{1, 0, 0, 0, 0, 0}));  // cancelled: nothing marked
    EXPECT_FALSE(m.w().closed());                               // and Esc did not close the window
    m.loop.then([&] { m.background.runAll(); });
    m.key(ui::key::F8);
    // Row 0 exists and keeps the mark it had, as F8 adds marks and removes none.
    EXPECT_EQ(m.marks(), (std::vector<int>{1, 1, 1, 1, 0, 1}));
}

TEST(ListView, ContextMenuRunsTheSameCommands) {
    Listed m;
    m.w().infobaseMenu.find(id(Command::MarkAll))->onClick();
    EXPECT_EQ(m.w().infobaseList.checkedCount(), 6);
    m.w().infobaseMenu.find(id(Command::MarkNone))->onClick();
    EXPECT_EQ(m.w().infobaseList.checkedCount(), 0);
}

TEST(ListView, EmptyListIgnoresEveryCommand) {
    Machine m;
    m.addAccount("admin", "S-1-5-21-7-500", true);
    MainWindow& w = m.start();
    for (int key : {ui::key::F2, ui::key::F3, ui::key::F4, ui::key::F5, ui::key::F6, ui::key::F7, ui::key::F8,
                    ui::key::Enter})
        m.key(key);
    EXPECT_EQ(w.infobaseList.count(), 0);
    EXPECT_EQ(w.pathLine.text(), "");
    EXPECT_EQ(w.statusLine.text(), "Всего информационных баз: 0 , помечено: 0");
}

TEST(ListView, LongPathIsShortenedToThePathLine) {
    Machine m;
    m.addAccount("admin", "S-1-5-21-7-500", true);
    m.title(Hive::CurrentUser, "", "D:\\1C\\Базы предприятия\\Бухгалтерия\\Филиалы\\Северный филиал\\Архив 2026\\", "x");
    m.start();
    // 353 pixels at six per character: 58 characters at most.
    EXPECT_EQ(m.window->pathLine.text(), "D:\\...\\Бухгалтерия\\Филиалы\\Северный филиал\\Архив 2026\\");
}

TEST(ListView, AnswersAfterTheWindowIsGoneAreDropped) {
    Listed m;
    // Painting queues the questions for both shares, which are still unanswered when the window
    // goes.
    m.paint();
    m.window.reset();
    m.background.runAll();  // must not touch the destroyed window
    SUCCEED();
}

}  // namespace
