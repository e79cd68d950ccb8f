/*
 * Checks what the updater does between its launch and its first visible page: reading the
 * arguments, fetching or reusing the version file, comparing versions, raising the notice and
 * cleaning up. A test first arranges arguments, files and answers, then queues what the user and
 * the network will do, and finally calls start(), which plays the queue. start() returns true when
 * the program goes on with its window and false when it ends there. Because the queue is played in
 * order, its steps have to be queued in the order in which start-up waits for them.
 */
#include <gtest/gtest.h>

#include "updater_fixture.h"

namespace tilvar::updater::testing {
namespace {

// What start-up decides from the command line, the versions and the update
// directory. "offered" is the notice coming up.
struct DecisionCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string versionFile;
    platform::ProductVersion installed;
    bool offered;
};

TEST(UpdaterStartup, DecisionTable) {
    // The two arguments start-up needs: the main window as a decimal number, and the base address,
    // to which "/version.new" is appended for the request.
    const std::vector<std::string> full{std::to_string(kMainWindow), kUrl};
    // The parts are compared as numbers: 1.10 beats 1.9 because 10 is more than 9, where a
    // comparison of text would say the opposite. Anything but two numbers joined by one dot is not
    // offered. Blanks before a number are tolerated, so " 1. 6" reads as 1.6 and beats 1.5, while
    // "1.6 " with its trailing blank is refused. 99999 still counts as a number; 2147483648, one
    // more than a 32-bit int holds, does not.
    const DecisionCase cases[] = {
        {"equal versions", full, "1.9\r\n", {1, 9}, false},
        {"older offered", full, "1.5\n", {2, 0}, false},
        {"newer major", full, "2.0\n", {1, 12}, true},
        {"1.10 against 1.9", full, "1.10\n", {1, 9}, true},
        {"1.9 against 1.10", full, "1.9\n", {1, 10}, false},
        {"no dot", full, "2\n", {1, 9}, false},
        {"two dots", full, "1.6.1\n", {1, 5}, false},
        {"trailing blank", full, "1.6 \n", {1, 5}, false},
        {"leading blanks", full, " 1. 6\n", {1, 5}, true},
        {"empty part", full, "1.\n", {0, 0}, false},
        {"empty file", full, "", {1, 9}, false},
        {"part above 16 bits", full, "99999.0\n", {1, 9}, true},
        {"part beyond an integer", full, "2147483648.0\n", {1, 9}, false},
        {"no version information installed", full, "0.1", {0, 0}, true},
        {"0.0 against no version information", full, "0.0", {0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdaterMachine machine;
        machine.services.arguments = c.arguments;
        machine.versions.versions[kMainExe] = c.installed;
        machine.offer(c.versionFile);
        machine.answerVersionFile();
        // Queued only where a notice is expected. In the other cases these steps would never be
        // played, and the scriptDone() check below would fail.
        if (c.offered) machine.letNoticePass();
        // False for both outcomes: either nothing was offered, or the notice passed without a
        // click. The number of realized windows tells the two apart.
        EXPECT_FALSE(machine.start());
        // The updater's own window is realized even though it stays hidden, so the count is one
        // without a notice and two with it.
        EXPECT_EQ(machine.toolkit.realized.size(), c.offered ? 2u : 1u) << "the notice";
        EXPECT_FALSE(machine.window->visible());
        EXPECT_TRUE(machine.loop.scriptDone());
        EXPECT_EQ(machine.http.requested, std::vector<std::string>{kUrl + "/version.new"});
        // Nothing is left behind: the local version file and the folder go.
        EXPECT_FALSE(machine.files.fileExists(kLocalVersion));
        EXPECT_FALSE(machine.files.folderExists(kUpdateDir));
    }
}

TEST(UpdaterStartup, WithoutBothArgumentsShowsPage0AndTouchesNothing) {
    // A single argument is treated like none at all: the number of the main window is of no use
    // without the address.
    for (const auto& arguments : {std::vector<std::string>{}, std::vector<std::string>{"132456"}}) {
        UpdaterMachine machine;
        machine.services.arguments = arguments;
        // Page 0 has to wait for the user, so start() returns true although there is nothing to
        // update.
        ASSERT_TRUE(machine.start());
        EXPECT_TRUE(machine.window->visible());
        EXPECT_EQ(machine.window->page(), 0);
        EXPECT_EQ(machine.window->titleLabel.text(), "Утилита обновления запущена без параметров");
        EXPECT_EQ(machine.window->nextButton.text(), "Завершить");
        EXPECT_TRUE(machine.http.requested.empty());
        EXPECT_FALSE(machine.files.folderExists(kUpdateDir));
        machine.window->nextButton.userClick();
        EXPECT_TRUE(machine.window->closed());
    }
}

// Every failure before the notice ends the program without a word.
TEST(UpdaterStartup, FailuresEndSilently) {
    struct Case {
        const char* name;
        std::function<void(UpdaterMachine&)> arrange;
        bool fetched;  // the version file was asked for
    };
    // The expected fetch shows how far start-up came. A local version file that cannot be made
    // stops it before the request, so the file is created first; one that cannot be read is
    // noticed only after the answer has been stored.
    const Case cases[] = {
        {"first argument not a number", [](UpdaterMachine& m) { m.services.arguments[0] = "12ab"; }, false},
        {"main window gone", [](UpdaterMachine& m) { m.session.windows.clear(); }, false},
        {"main process cannot be queried", [](UpdaterMachine& m) { m.session.processes.clear(); }, false},
        {"update directory cannot be made", [](UpdaterMachine& m) { m.files.locked.insert(platform::headless::MemoryFileTree::trimmed(kUpdateDir)); }, false},
        {"version file not found", [](UpdaterMachine& m) { m.http.answers.clear(); }, true},
        {"version file answered with an error", [](UpdaterMachine& m) { m.http.answers.begin()->second.success = false; }, true},
        {"local version file cannot be made", [](UpdaterMachine& m) { m.files.locked.insert(kLocalVersion); }, false},
        {"local version file cannot be read", [](UpdaterMachine& m) { m.files.unreadable.insert(kLocalVersion); }, true},
        {"no taskbar", [](UpdaterMachine& m) { m.session.taskbarRect.reset(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdaterMachine machine;
        // 1.10 is newer than the version the fixture has installed, so without the arranged fault
        // these cases would go on to the notice.
        machine.offer("1.10\n");
        // Has to follow offer(), because two cases alter the answer it sets up. One of them goes
        // through begin(), which must not be used on an empty map.
        c.arrange(machine);
        machine.answerVersionFile();
        EXPECT_FALSE(machine.start());
        EXPECT_FALSE(machine.window->visible());
        EXPECT_EQ(machine.toolkit.realized.size(), 1u) << "no notice";
        EXPECT_EQ(machine.http.requested.size(), c.fetched ? 1u : 0u);
        // The cleaning up is the same wherever start-up broke off: neither the file nor the folder
        // is there afterwards.
        EXPECT_FALSE(machine.files.fileExists(kLocalVersion));
        EXPECT_FALSE(machine.files.folderExists(kUpdateDir));
    }
}

TEST(UpdaterStartup, UpdateDirectoryIsMadeWithItsParents) {
    UpdaterMachine machine;
    // The update folder is derived from the updater's own path: the file name is cut off and
    // "Update\" put in its place.
    machine.services.updaterPath = "D:\\Tools\\New\\Tovrik.exe";
    machine.offer("1.10\n");
    // Looks from inside the answer, because the folder has to exist before the first byte of the
    // version file is stored.
    machine.http.answers[kUrl + "/version.new"].duringBody = [&] {
        EXPECT_TRUE(machine.files.folderExists("D:\\Tools\\New\\Update"));
    };
    machine.answerVersionFile();
    machine.acceptNotice();
    ASSERT_TRUE(machine.start());
    // The directory keeps its trailing backslash, so file names can be appended directly, as in
    // the two paths checked below.
    EXPECT_EQ(machine.window->target().updateDir, "D:\\Tools\\New\\Update\\");
    EXPECT_EQ(machine.files.files.at("D:\\Tools\\New\\Update\\version.new"), "1.10\n");
    EXPECT_EQ(machine.window->target().archivePath, "D:\\Tools\\New\\Update\\Tilvar.zip");
}

// Tilvar in the folder its installer package recorded, or in one this
// account cannot write, is updated by the next package: started by Tilvar the
// updater asks the network nothing and leaves no folder; started by hand it
// says so on page 0. A package's record of another folder changes nothing.
TEST(UpdaterStartup, FoldersOfThePackagesAreLeftToThem) {
    using platform::headless::MemoryFileTree;
    struct Case {
        const char* name;
        std::string packageFolder;
        bool writable;
        bool leftToPackages;
    };
    // Either condition is enough by itself: a recorded folder equal to the program's, with or
    // without its backslash, or a folder that cannot be written.
    const Case cases[] = {
        {"the package's folder", kProgramDir, true, true},
        {"the package's folder without its backslash", MemoryFileTree::trimmed(kProgramDir), true, true},
        {"a folder this account cannot write", "", false, true},
        {"the package recorded another folder", "D:\\Tilvar\\", true, false},
        {"no package", "", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdaterMachine fromTilvar;
        fromTilvar.services.packageFolder = c.packageFolder;
        // The file tree is given the folder without its trailing backslash, hence trimmed().
        if (!c.writable) fromTilvar.files.readOnlyFolders.insert(MemoryFileTree::trimmed(kProgramDir));
        fromTilvar.offer("1.10\n");
        fromTilvar.answerVersionFile();
        // Queued for all cases alike. Where the packages own the folder, no notice comes up and
        // these steps stay unplayed, so scriptDone() is not checked here.
        fromTilvar.letNoticePass();
        EXPECT_FALSE(fromTilvar.start());
        EXPECT_EQ(fromTilvar.window->updatedByPackages(), c.leftToPackages);
        // Comparing the two bools tests both directions: no request when the packages update the
        // folder, and at least one when they do not.
        EXPECT_EQ(fromTilvar.http.requested.empty(), c.leftToPackages);
        EXPECT_EQ(fromTilvar.toolkit.realized.size(), c.leftToPackages ? 1u : 2u) << "the notice";
        EXPECT_FALSE(fromTilvar.files.folderExists(kUpdateDir));

        // Without arguments both kinds of folder lead to page 0, and only title and info text
        // differ.
        UpdaterMachine byHand;
        byHand.services.arguments.clear();
        byHand.services.packageFolder = c.packageFolder;
        if (!c.writable) byHand.files.readOnlyFolders.insert(MemoryFileTree::trimmed(kProgramDir));
        ASSERT_TRUE(byHand.start());
        EXPECT_EQ(byHand.window->page(), 0);
        EXPECT_EQ(byHand.window->titleLabel.text(), c.leftToPackages ? "Обновление устанавливается пакетом"
                                                                     : "Утилита обновления запущена без параметров");
        EXPECT_EQ(byHand.window->infoLabel.text().find("следующий установочный пакет") != std::string::npos,
                  c.leftToPackages);
        EXPECT_TRUE(byHand.http.requested.empty());
    }
}

// A version file without its archive is the rest of an interrupted update:
// the folder is emptied of every name with a dot, sub-folders included, and
// the version file fetched anew.
TEST(UpdaterStartup, HalfAnUpdateIsEmptiedAndFetchedAgain) {
    UpdaterMachine machine;
    machine.files.put(kLocalVersion, "1.7\n");
    machine.files.put(kUpdateDir + "Tilvar.exe");
    machine.files.put(kUpdateDir + "docs\\Help.rtf");
    machine.files.put(kUpdateDir + "README");
    machine.offer("1.10\n");
    machine.answerVersionFile();
    machine.acceptNotice();
    ASSERT_TRUE(machine.start());
    EXPECT_FALSE(machine.window->alreadyDownloaded());
    // The old "1.7" is neither compared nor offered. One request replaces it, and the notice
    // speaks for the fetched 1.10.
    EXPECT_EQ(machine.http.requested.size(), 1u);
    EXPECT_EQ(machine.files.files.at(kLocalVersion), "1.10\n");
    EXPECT_FALSE(machine.files.fileExists(kUpdateDir + "Tilvar.exe"));
    // The sub-folder can go because its only file has a dot in its name; a file such as README
    // inside would have kept it.
    EXPECT_FALSE(machine.files.folderExists(kUpdateDir + "docs"));
    EXPECT_TRUE(machine.files.fileExists(kUpdateDir + "README")) << "no dot, so the mask *.* leaves it";
}

// Version file and archive both there: offered for installing at once,
// without the network; the window shows only once extraction has run.
TEST(UpdaterStartup, DownloadedUpdateIsOfferedForInstalling) {
    UpdaterMachine machine;
    machine.files.put(kLocalVersion, "1.10\nНовое\n");
    machine.files.put(kArchive, "PK");
    // The notice slides before it can be clicked and again after the click, so a slide is queued
    // on either side of it. The page is looked at only after the second one.
    machine.slideNotice();
    machine.loop.then([&] {
        EXPECT_EQ(machine.window->notice()->messageLabel.text(), "Tilvar\r\nЗакачена, но не установлена версия 1.10");
        EXPECT_EQ(machine.window->notice()->action, "Установить...");
        machine.window->notice()->actionLabel.userClick();
    });
    machine.slideNotice();
    machine.loop.then([&] {
        EXPECT_EQ(machine.window->page(), 1);
        EXPECT_FALSE(machine.window->visible());
        EXPECT_TRUE(machine.installer.calls.empty()) << "extraction waits for the pause";
        // Extraction hangs on this tick. Without it the window would stay hidden on page 1 with no
        // call recorded.
        machine.window->pauseTimer.userTick();
    });
    ASSERT_TRUE(machine.start());
    EXPECT_TRUE(machine.http.requested.empty());
    EXPECT_EQ(machine.installer.calls, std::vector<std::string>{"extract"});
    EXPECT_EQ(machine.window->page(), 4);
    EXPECT_TRUE(machine.window->visible());
}

// A downloaded update whose notice passes: the version file goes, the
// archive stays, so the next start empties the folder.
TEST(UpdaterStartup, DownloadedUpdateLeftAloneKeepsItsArchive) {
    UpdaterMachine machine;
    machine.files.put(kLocalVersion, "1.10\n");
    machine.files.put(kArchive, "PK");
    machine.letNoticePass();
    EXPECT_FALSE(machine.start());
    // With the version file gone, the archive alone no longer counts as a downloaded update.
    EXPECT_FALSE(machine.files.fileExists(kLocalVersion));
    EXPECT_TRUE(machine.files.fileExists(kArchive));
}

// A downloaded update that is not newer is cleaned up entirely.
TEST(UpdaterStartup, DownloadedUpdateNotNewerEmptiesTheFolder) {
    UpdaterMachine machine;
    machine.files.put(kLocalVersion, "1.9\n");
    machine.files.put(kArchive, "PK");
    // No steps are queued for a notice: 1.9 is not newer than the installed version, so start()
    // has to end without waiting for anyone.
    EXPECT_FALSE(machine.start());
    EXPECT_FALSE(machine.files.folderExists(kUpdateDir));
}

}  // namespace
}  // namespace tilvar::updater::testing
