/*
 * Drives the main window through deleting a title and undoing it, with the registry, the undo
 * files and the dialogs held in memory. The fixture fills the registry, hands the undo stores to
 * the program's services and starts it. The first test deletes, declines the undo, accepts it and
 * then finds nothing left, comparing snapshots of the registry on the way. The second runs a plain
 * machine with no undo stores set, where the same key only reports that there is nothing to undo.
 */
#include <gtest/gtest.h>

#include "action_steps.h"
#include "app_fixture.h"
#include "platform/headless/memory_file_tree.h"
#include "platform/headless/memory_journal_files.h"
#include "registry_state.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;
using platform::headless::MemoryRegistry;

const std::string kKeys = kInfobaseKeyPrefix;

// admin runs the program with undo records kept; its rows: Бухгалтерия, Склад.
struct Office : Machine {
    // Declared ahead of the journals, which are constructed over it.
    platform::headless::MemoryFileTree undoFiles;
    platform::headless::MemoryJournalFiles journals{undoFiles};
    ActionSteps steps{*this};

    Office() {
        addAccount("admin", "S-1-5-21-7-500", true);
        title(Hive::CurrentUser, "", "C:\\1C\\Buh\\", "Бухгалтерия");
        title(Hive::CurrentUser, "", "C:\\1C\\Sklad\\", "Склад");
        // The explicit length matters for the value below: built from the bare literal, the string
        // would end at the first zero byte and hold one byte instead of four.
        registry.setValue(Hive::CurrentUser, kKeys + "Бухгалтерия\\Пользователи\\Иванов", "Флаги",
                          std::string("\x01\xff", 2), MemoryRegistry::Type::Binary);
        registry.setValue(Hive::CurrentUser, kKeys + "Бухгалтерия", "Порт", std::string("\x10\x00\x00\x00", 4),
                          MemoryRegistry::Type::Dword);
        // Set before start(), so the program has its undo stores from the first action on.
        services.undoFiles = &undoFiles;
        services.journals = &journals;
        start();
    }

    // One string for the whole current-user tree, so a single comparison covers the titles, the
    // nested key and its values.
    std::string state() const { return flattened(registry.tree(Hive::CurrentUser, "")); }
};

TEST(UndoInTheWindow, CtrlZAsksThenPutsBackExactlyWhatDeleteTookAndTheReportNamedTheRecord) {
    Office m;
    const std::string before = m.state();
    // These three are set up before the key is pressed, since they act on the windows that the key
    // opens. Row 0 is the title that disappears.
    m.steps.mark({0});
    m.steps.acceptUsers({});
    m.steps.readReport();
    m.key('D', true);
    ASSERT_EQ(m.rows(), std::vector<std::string>{"Склад"});
    ASSERT_EQ(m.steps.reportRows.size(), 2u);
    // The folder name carries the same time that the undo question shows, then the action.
    const std::string folder = "C:\\Users\\admin\\AppData\\Local\\Tilvar\\Undo\\20261221-093000-delete";
    EXPECT_EQ(m.steps.reportRows.back(), (std::vector<std::string>{"", "", "Для отмены сохранено: " + folder}));
    const std::string deleted = m.state();

    // Declined: nothing changes, and the question named the action, its time and its accounts.
    m.dialogs.boxes.clear();
    m.dialogs.answers = {false};
    m.key('Z', true);
    ASSERT_EQ(m.dialogs.boxes.size(), 1u);
    EXPECT_EQ(m.dialogs.boxes[0].text,
              "Отменить действие \"Удаление\" от 2026-12-21 09:30:00 для пользователей: admin?\n"
              "Сведения, измененные после него, будут возвращены к прежнему виду.");
    EXPECT_EQ(m.state(), deleted);
    EXPECT_EQ(m.rows(), std::vector<std::string>{"Склад"});

    // Agreed, through the menu item: the registry as it was, the entry reported.
    m.dialogs.answers = {true};
    m.steps.reportRows.clear();
    m.steps.readReport();
    m.choose(Command::Undo);
    EXPECT_EQ(m.state(), before);
    EXPECT_EQ(m.rows(), (std::vector<std::string>{"Бухгалтерия", "Склад"}));
    // The exact match also shows that no second row names a saved record, as the report on the
    // deletion did.
    EXPECT_EQ(m.steps.reportRows, (std::vector<std::vector<std::string>>{{"admin", "Бухгалтерия", "C:\\1C\\Buh\\"}}));

    // Nothing is left to undo: the undo left no record of its own.
    m.key('Z', true);
    EXPECT_EQ(m.dialogs.boxes.back().text, "Нечего отменять");
    EXPECT_EQ(m.state(), before);
    EXPECT_TRUE(m.loop.scriptDone());
}

TEST(UndoInTheWindow, WithoutRecordsKeptThereIsNothingToUndo) {
    Machine m;
    m.addAccount("admin", "S-1-5-21-7-500", true);
    m.title(Hive::CurrentUser, "", "C:\\1C\\Buh\\", "Бухгалтерия");
    m.start();
    m.key('Z', true);
    ASSERT_EQ(m.dialogs.boxes.size(), 1u);
    EXPECT_EQ(m.dialogs.boxes[0].text, "Нечего отменять");
}

}  // namespace
