/*
 * Runs the edit action from the main window over a registry in memory, then compares titles, keys
 * and report across accounts. Office::edit queues the answers for the entry panel, the users panel
 * and the report in the order they open, then presses Ctrl+E, which sets them running. The typed
 * fields are applied in the ticked accounts that have the current entry, and each account is
 * judged by its own list.
 */
#include <gtest/gtest.h>

#include "action_steps.h"
#include "platform/error.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;
using Values = std::map<std::string, std::string>;

// The trailing backslash makes these prefixes for paths under Hive::Users; the accounts themselves
// are added with it cut off.
const std::string kBuh = "S-1-5-21-7-1001\\", kKadry = "S-1-5-21-7-1002\\";
const std::string kKeys = "Software\\1C\\1Cv7\\7.7\\";

// admin runs the program and shows Зарплата (the current row) and Склад;
// Бухгалтер has Зарплата too, with settings in its key; kadry lacks it.
struct Office : Machine {
    ActionSteps steps{*this};
    MainWindow& w() { return *window; }
    Office() {
        addAccount("admin", "S-1-5-21-7-500", true);
        addAccount("Бухгалтер", kBuh.substr(0, kBuh.size() - 1), true);
        addAccount("kadry", kKadry.substr(0, kKadry.size() - 1), true);
        title(Hive::CurrentUser, "", "C:\\1C\\ЗП\\", "Зарплата");
        title(Hive::CurrentUser, "", "D:\\Склад\\", "Склад");
        registry.createKey(Hive::CurrentUser, kKeys + "Зарплата");
        // Differs from admin's entry in letter case only and must still count as the same one.
        title(Hive::Users, kBuh, "c:\\1c\\зп\\", "ЗАРПЛАТА");
        registry.setValue(Hive::Users, kBuh + kKeys + "ЗАРПЛАТА\\Настройки", "Окно", "1");
        title(Hive::Users, kKadry, "C:\\Кадры\\", "Кадры");
        start();
    }
    // Edit of the current entry to these fields, in admin and Бухгалтер
    // (and kadry when asked).
    void edit(const std::string& title, const std::string& path, bool withKadry = false) {
        // title and path are captured by value, since this runs only after the key press below.
        // The title check makes sure that the expected row is current.
        loop.then([this, title, path] {
            EXPECT_EQ(w().entryPanel.heading.text(), "Изменение сведений об информационной базе");
            EXPECT_EQ(w().entryPanel.typed().title, "Зарплата");
            w().entryPanel.titleField.userSetText(title);
            w().entryPanel.pathField.userSetText(path);
            w().entryPanel.okButton.userClick();
        });
        steps.acceptUsers(withKadry ? std::vector<int>{1, 2} : std::vector<int>{1});
        steps.readReport();
        key('E', true);
    }
    bool hasKey(Hive hive, const std::string& prefix, const std::string& title) const {
        return registry.find(hive, prefix + kKeys + title) != nullptr;
    }
};

TEST(Edit, TheCasesOfWhoTakesPartAndWhatChanges) {
    struct Case {
        const char* what;
        const char* title;
        const char* path;
        Values admin, buh;
        std::vector<std::string> report;  // accounts with a row
    };
    const Values adminBefore{{"C:\\1C\\ЗП\\", "Зарплата"}, {"D:\\Склад\\", "Склад"}};
    const Values buhBefore{{"c:\\1c\\зп\\", "ЗАРПЛАТА"}};
    for (const auto& c : std::vector<Case>{
             {"title only", "Оклады", "C:\\1C\\ЗП\\",
              {{"C:\\1C\\ЗП\\", "Оклады"}, {"D:\\Склад\\", "Склад"}}, {{"c:\\1c\\зп\\", "Оклады"}},
              {"admin", "Бухгалтер"}},
             {"path only", "Зарплата", "E:\\ЗП\\",
              {{"E:\\ЗП\\", "Зарплата"}, {"D:\\Склад\\", "Склад"}}, {{"E:\\ЗП\\", "Зарплата"}},
              {"admin", "Бухгалтер"}},
             // Skipped, with the reason in the report.
             {"title in other letter case", "ЗАРПЛАТА", "C:\\1C\\ЗП\\", adminBefore, buhBefore,
              {"admin", "Бухгалтер"}},
             {"path another entry has", "Зарплата", "d:\\склад\\", adminBefore, {{"d:\\склад\\", "Зарплата"}},
              {"admin", "Бухгалтер"}},
         }) {
        SCOPED_TRACE(c.what);
        Office m;
        // kadry is ticked in every case but has no Зарплата, so its list must stay as it was and
        // the report must not name it.
        m.edit(c.title, c.path, true);
        EXPECT_EQ(titlesOf(m, Hive::CurrentUser, ""), c.admin);
        EXPECT_EQ(titlesOf(m, Hive::Users, kBuh), c.buh);
        EXPECT_EQ(titlesOf(m, Hive::Users, kKadry), (Values{{"C:\\Кадры\\", "Кадры"}}));
        std::vector<std::string> reported;
        for (const auto& row : m.steps.reportRows)
            if (!row[0].empty()) reported.push_back(row[0]);
        EXPECT_EQ(reported, c.report);
        // Holds just for the letter-case edit; in the last case Бухгалтер does change.
        if (c.admin == adminBefore && c.buh == buhBefore) {
            EXPECT_EQ(m.steps.reportSentence, "Ничего не было изменено");
        }
        EXPECT_EQ(m.steps.marks(), std::vector<int>(m.rows().size(), 0));
    }
}

TEST(Edit, ANewTitleGetsAnEmptyKeyInPlaceOfTheOldOneAndAPathOnlyEditKeepsIt) {
    Office m;
    m.edit("Оклады", "C:\\1C\\ЗП\\");
    EXPECT_FALSE(m.hasKey(Hive::Users, kBuh, "ЗАРПЛАТА"));
    // ASSERT, because the next line dereferences the key found.
    ASSERT_TRUE(m.hasKey(Hive::Users, kBuh, "Оклады"));
    EXPECT_TRUE(m.registry.find(Hive::Users, kBuh + kKeys + "Оклады")->values.empty());
    EXPECT_FALSE(m.hasKey(Hive::Users, kBuh, "Оклады\\Настройки"));
    EXPECT_FALSE(m.hasKey(Hive::CurrentUser, "", "Зарплата"));
    EXPECT_EQ(m.steps.reportSentence, "Изменены сведения о 2 информационных базах");
    // The report gives the path as typed, even where the stored value keeps its lower-case
    // spelling.
    EXPECT_EQ(m.steps.reportRows[1], (std::vector<std::string>{"Бухгалтер", "Оклады", "C:\\1C\\ЗП\\"}));

    Office path;
    path.edit("Зарплата", "E:\\ЗП\\");
    EXPECT_TRUE(path.hasKey(Hive::Users, kBuh, "ЗАРПЛАТА\\Настройки"));
}

TEST(Edit, ARefusedWriteLeavesTheOldEntryAndItsKey) {
    Office m;
    // rfind(kBuh, 0) == 0 tests for the prefix, so only the write of the new path in Бухгалтер's
    // hive is refused. His old entry and key survive only if that write comes before their
    // removal.
    m.registry.beforeChange = [](const std::string& path, const std::string& name) {
        if (path.rfind(kBuh, 0) == 0 && name == "E:\\ЗП\\") throw platform::PlatformError("Отказано в доступе.");
    };
    // Queued by hand, since edit() would add a report step that never gets to run here.
    m.loop.then([&] {
        m.w().entryPanel.titleField.userSetText("Оклады");
        m.w().entryPanel.pathField.userSetText("E:\\ЗП\\");
        m.w().entryPanel.okButton.userClick();
    });
    m.steps.acceptUsers({1});
    m.choose(Command::Edit);
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Error), std::vector<std::string>{"Отказано в доступе."});
    // admin, before it, keeps its change; Бухгалтер keeps its entry and key.
    EXPECT_EQ(titlesOf(m, Hive::CurrentUser, "").count("E:\\ЗП\\"), 1u);
    EXPECT_EQ(titlesOf(m, Hive::Users, kBuh), (Values{{"c:\\1c\\зп\\", "ЗАРПЛАТА"}}));
    EXPECT_TRUE(m.hasKey(Hive::Users, kBuh, "ЗАРПЛАТА\\Настройки"));
    EXPECT_FALSE(m.w().reportPanel.visible());
    EXPECT_EQ(m.w().accountSelector.current(), 0);
    EXPECT_TRUE(m.w().enabled());
}

// Without a current entry the action ends before the panel, and without a message.
TEST(Edit, AnEmptyListShowsNothing) {
    Machine m;
    m.addAccount("admin", "S-1-5-21-7-500", true);
    m.start();
    m.key('E', true);
    EXPECT_FALSE(m.window->entryPanel.visible());
    EXPECT_TRUE(m.dialogs.boxes.empty());
}

}  // namespace
