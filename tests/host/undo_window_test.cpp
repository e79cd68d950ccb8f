#include <gtest/gtest.h>

#include "action_steps.h"
#include "app_fixture.h"
#include "platform/headless/memory_file_tree.h"
#include "platform/headless/memory_journal_files.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;

const std::string kKeys = kInfobaseKeyPrefix;

// admin runs the program with undo records kept; its rows: Бухгалтерия, Склад.
struct Office : Machine {
    platform::headless::MemoryFileTree undoFiles;
    platform::headless::MemoryJournalFiles journals{undoFiles};
    ActionSteps steps{*this};

    Office() {
        addAccount("admin", "S-1-5-21-7-500", true);
        title(Hive::CurrentUser, "", "C:\\1C\\Buh\\", "Бухгалтерия");
        title(Hive::CurrentUser, "", "C:\\1C\\Sklad\\", "Склад");
        registry.setValue(Hive::CurrentUser, kKeys + "Бухгалтерия\\Пользователи\\Иванов", "Флаги",
                          std::string("\x01\xff", 2), platform::headless::MemoryRegistry::Type::Binary);
        services.undoFiles = &undoFiles;
        services.journals = &journals;
        start();
    }
};

TEST(UndoInTheWindow, CtrlZAsksThenPutsBackWhatDeleteTookAndTheReportNamedTheRecord) {
    Office m;
    const auto before = m.registry.tree(Hive::CurrentUser, "");
    m.steps.mark({0});
    m.steps.acceptUsers({});
    m.steps.readReport();
    m.key('D', true);
    ASSERT_EQ(m.rows(), std::vector<std::string>{"Склад"});
    ASSERT_EQ(m.steps.reportRows.size(), 2u);
    const std::string folder = "C:\\Users\\admin\\AppData\\Local\\Tilvar\\Undo\\20261221-093000-delete";
    EXPECT_EQ(m.steps.reportRows.back(), (std::vector<std::string>{"", "", "Для отмены сохранено: " + folder}));

    // Declined first: nothing changes.
    m.dialogs.answers = {false, true};
    m.key('Z', true);
    ASSERT_EQ(m.dialogs.boxes.size(), 1u);
    EXPECT_EQ(m.dialogs.boxes[0].text,
              "Отменить действие \"Удаление\" от 2026-12-21 09:30:00 для пользователей: admin?\n"
              "Сведения, измененные после него, будут возвращены к прежнему виду.");
    EXPECT_EQ(m.rows(), std::vector<std::string>{"Склад"});
    m.steps.reportRows.clear();
    m.steps.readReport();
    m.choose(Command::Undo);
    EXPECT_EQ(m.rows(), (std::vector<std::string>{"Бухгалтерия", "Склад"}));
    EXPECT_EQ(m.steps.reportRows, (std::vector<std::vector<std::string>>{{"admin", "Бухгалтерия", "C:\\1C\\Buh\\"}}));
    const auto after = m.registry.tree(Hive::CurrentUser, "");
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [path, key] : before) {
        ASSERT_TRUE(after.count(path)) << path;
        ASSERT_EQ(after.at(path).values.size(), key.values.size()) << path;
    }
    EXPECT_EQ(after.at("software\\1c\\1cv7\\7.7\\бухгалтерия\\пользователи\\иванов").values[0].data,
              std::string("\x01\xff", 2));
    // Nothing is left to undo, and the undo left no record of its own.
    m.key('Z', true);
    EXPECT_EQ(m.dialogs.boxes.back().text, "Нечего отменять");
    EXPECT_TRUE(m.loop.scriptDone());
}

}  // namespace
