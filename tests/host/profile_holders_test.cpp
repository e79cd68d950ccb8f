/*
 * Covers the life of a profile holder, a helper process run under another account: starting it
 * with that account's password, finding its window, and asking it to quit. The process and window
 * calls go to a scripted double that holds a window tree and records logons and posted quits.
 * Stopping relies on the window search, so the search rules decide which processes get a quit.
 */
#include <gtest/gtest.h>

#include "app/accounts/profile_holders.h"
#include "platform/headless/memory_files.h"
#include "platform/headless/scripted_processes.h"

namespace {

using namespace tilvar;
using platform::WindowId;
using platform::headless::ScriptedProcesses;
using Window = ScriptedProcesses::Window;

TEST(ProfileHolders, StartedByTheFullPathInTheProgramsOwnFolder) {
    ScriptedProcesses processes;
    platform::headless::MemoryFiles files;
    files.programPath = "D:\\Утилиты\\Tilvar\\Tilvar.exe";
    processes.passwords = {{"buh", "secret"}};
    EXPECT_EQ(startProfileHolder(processes, files, "buh", "secret", kHolderProgram), 4100u);
    // A failed logon returns 0 in place of a process id, and the attempt is still recorded, hence
    // two logons below.
    EXPECT_EQ(startProfileHolder(processes, files, "buh", "wrong", kHolderProgram), 0u);
    ASSERT_EQ(processes.logons.size(), 2u);
    EXPECT_EQ(processes.logons[0].program, "D:\\Утилиты\\Tilvar\\Tilvar.dll");
}

// Process 7 owns windows 1 (with child 11 and grandchild 12) and 2; process
// 8 owns window 3, whose child 31 belongs to process 7.
struct Desktop : ScriptedProcesses {
    // The arguments are the class names of windows 1, 11, 12, 2 and 31, in that order. Window 11
    // is titled "Dormel" in each desktop, so a search that wrongly fell back on titles would find
    // it.
    Desktop(std::string class1, std::string class11, std::string class12, std::string class2, std::string class31,
            std::string title2 = "Dormel") {
        windows = {{1, 7, std::move(class1), "", {11, 12}},
                   {2, 7, std::move(class2), std::move(title2), {}},
                   {3, 8, "Dormel", "Dormel", {31}}};
        children = {{11, 7, std::move(class11), "Dormel", {12}},
                    {12, 7, std::move(class12), "", {}},
                    {31, 7, std::move(class31), "", {}}};
    }
};

TEST(ProfileHolders, FindProcessWindowByClassPrefix) {
    struct Case {
        const char* what;
        Desktop desktop;
        std::optional<WindowId> found;
    };
    // The search goes depth first: window 1, its child 11, grandchild 12, then window 2. That is
    // why 12 wins over 2 when both classes match.
    const std::vector<Case> cases = {
        {"a top-level window whose class begins with the prefix", {"Static", "Static", "Static", "DormelWnd", "x"}, 2},
        {"letter case counts", {"Static", "Static", "Static", "DORMEL", "x"}, std::nullopt},
        {"a shorter class is no match", {"Dorm", "Static", "Static", "Static", "x"}, std::nullopt},
        {"a grandchild, found before a later top-level window", {"Static", "Static", "Dormel", "Dormel", "x"}, 12},
        {"the top-level window before its children", {"Dormel", "Dormel", "Static", "Static", "x"}, 1},
        {"another process's windows and what lies below them are not searched",
         {"Static", "Static", "Static", "Static", "Dormel"}, std::nullopt},
        {"a title is not enough when a prefix is given", {"Static", "Static", "Static", "Static", "x", "Dormel"},
         std::nullopt},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(findProcessWindow(c.desktop, 7, "Dormel", "Dormel"), c.found);
    }
}

TEST(ProfileHolders, FindProcessWindowByTitleWhenNoPrefixIsGiven) {
    // The trailing space tells an exact title match from a prefix match: "Dormel" finds 11, while
    // "Dormel " passes it by and finds 2.
    Desktop desktop("Static", "Static", "Static", "Static", "x", "Dormel ");
    EXPECT_EQ(findProcessWindow(desktop, 7, "", "Dormel"), 11);
    EXPECT_EQ(findProcessWindow(desktop, 7, "", "Dormel "), 2);
    // Windows 1 and 12 have empty titles, yet an empty title with no prefix matches nothing.
    EXPECT_EQ(findProcessWindow(desktop, 7, "", ""), std::nullopt);
}

TEST(ProfileHolders, StoppingPostsOneQuitPerHolderStillThereInOrder) {
    ScriptedProcesses processes;
    processes.windows = {{50, 5, "Dormel", "Dormel", {}},
                         {60, 6, "Edit", "Dormel", {}},
                         {40, 4, "Dormel", "Dormel", {}},
                         {41, 4, "Dormel", "Dormel", {}}};
    // Process 4 has two matching windows and gets one quit, at 40. Process 9 has no window, and
    // the window of 6 has the right title but the wrong class. The quits follow the order of the
    // ids passed in, not that of the window list, where 50 comes first.
    stopProfileHolders(processes, {4, 9, 6, 5});
    EXPECT_EQ(processes.quitPosted, (std::vector<WindowId>{40, 50}));
}

}  // namespace
