/*
 * Runs the Transfer command from the marked rows of the own account to other accounts and checks
 * the target keys, the report and the window's state afterwards. The fixture fills the registry
 * and starts the window; a test then marks rows, prepares the answers to the panels and chooses
 * the command. Those answers have to be prepared first, because the panels appear while the
 * command runs. The cases cover several targets, titles that clash, nothing to transfer, and a
 * target that refuses the write.
 */
#include <gtest/gtest.h>

#include "action_steps.h"
#include "platform/error.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;
using Values = std::map<std::string, std::string>;

// The trailing backslash lets these serve as key path prefixes; the constructor cuts it off where
// a plain SID is wanted.
const std::string kBuh = "S-1-5-21-7-1001\\", kKadry = "S-1-5-21-7-1002\\", kSklad = "S-1-5-21-7-1003\\";

// admin runs the program; three other accounts with loaded hives.
struct Office : Machine {
    ActionSteps steps{*this};
    MainWindow& w() { return *window; }
    explicit Office(const std::string& settings = {}) {
        // Has to precede start() at the end of this constructor. With an empty argument no
        // settings file is created, so the defaults apply.
        if (!settings.empty()) fileStore.files[kSettingsFile] = settings;
        addAccount("admin", "S-1-5-21-7-500", true);
        addAccount("Бухгалтер", kBuh.substr(0, kBuh.size() - 1), true);
        addAccount("kadry", kKadry.substr(0, kKadry.size() - 1), true);
        addAccount("sklad", kSklad.substr(0, kSklad.size() - 1), true);
        title(Hive::CurrentUser, "", "C:\\1C\\Бух\\", "Бухгалтерия");
        title(Hive::CurrentUser, "", "\\\\srv\\1c\\Склад\\", "Склад");
        title(Hive::CurrentUser, "", "C:\\1C\\ЗП\\", "Зарплата");
        // The same title as the first own entry but at another path: the clash that the keep
        // settings decide.
        title(Hive::Users, kBuh, "D:\\Старая\\", "Бухгалтерия");
        start();
    }
    // Rows: Бухгалтерия, Зарплата, Склад.
    void transfer(std::vector<int> toggle) {
        // The toggles are indices in the users panel, which leaves out the own account: 0 is
        // Бухгалтер, 1 kadry, 2 sklad.
        steps.acceptUsers(std::move(toggle));
        steps.readReport();
        choose(Command::Transfer);
    }
};

TEST(Transfer, MarkedEntriesGoToEveryChosenAccountAndTheMarksComeBack) {
    Office m;
    m.steps.mark({1, 2});
    m.transfer({0, 1, 2});  // the users panel lists the three other accounts, none ticked
    // Maps path to title, the way the Titles key holds them as value name and data.
    const Values both = {{"C:\\1C\\ЗП\\", "Зарплата"}, {"\\\\srv\\1c\\Склад\\", "Склад"}};
    EXPECT_EQ(titlesOf(m, Hive::Users, kKadry), both);
    EXPECT_EQ(titlesOf(m, Hive::Users, kSklad), both);
    // Two marked entries times three accounts gives 6, and the report has one row for each pair.
    EXPECT_EQ(m.steps.reportSentence, "Добавлены или изменены сведения о 6 информационных базах");
    EXPECT_EQ(m.steps.reportRows.size(), 6u);
    EXPECT_EQ(m.steps.reportRows[0], (std::vector<std::string>{"Бухгалтер", "Зарплата", "C:\\1C\\ЗП\\"}));
    EXPECT_EQ(m.w().accountSelector.current(), 0);
    EXPECT_EQ(m.steps.marks(), (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(m.w().statusLine.text(), "Всего информационных баз: 3 , помечено: 2");
    EXPECT_TRUE(m.w().enabled());
    EXPECT_TRUE(m.loop.scriptDone());
}

TEST(Transfer, KeepSettingsDecideForATitleTheTargetHasElsewhere) {
    struct Case {
        const char* settings;
        Values after;
        const char* sentence;
    };
    for (const auto& c : std::vector<Case>{
             {"", {{"C:\\1C\\Бух\\", "Бухгалтерия"}}, "Добавлены или изменены сведения об 1 информационной базе"},
             {"[Setup]\r\nNoPath=1\r\n", {{"D:\\Старая\\", "Бухгалтерия"}}, "Ничего не добавлено и не изменено"},
         }) {
        SCOPED_TRACE(c.settings);
        Office m(c.settings);
        m.steps.mark({0});
        m.transfer({0});
        EXPECT_EQ(titlesOf(m, Hive::Users, kBuh), c.after);
        EXPECT_EQ(m.steps.reportSentence, c.sentence);
    }
}

TEST(Transfer, SameTitleTwiceLeavesTheLaterAndEmptyFieldsAreMergedToo) {
    Office m;
    m.title(Hive::CurrentUser, "", "E:\\Склад-2\\", "Склад");
    m.title(Hive::CurrentUser, "", "F:\\Без названия\\", "");
    // The two titles were added after the start, so the account is chosen again to have the list
    // read anew.
    m.w().accountSelector.userChoose(0);
    // Rows: "", Бухгалтерия, Зарплата, Склад, Склад.
    ASSERT_EQ(m.rows().size(), 5u);
    m.steps.mark({0, 3, 4});
    m.transfer({1});  // kadry
    // The path is taken from the list, since two rows share the title and only their order tells
    // which is merged last.
    const std::string later = m.w().shownList().entry(4).path;
    EXPECT_EQ(titlesOf(m, Hive::Users, kKadry), (Values{{"F:\\Без названия\\", ""}, {later, "Склад"}}));
    // Three rows for two remaining entries: the first Склад was reported before the second
    // replaced it.
    EXPECT_EQ(m.steps.reportRows.size(), 3u);
}

TEST(Transfer, NothingMarkedOrNoOtherAccount) {
    Office m;
    m.choose(Command::Transfer);
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Message), std::vector<std::string>{"Нет помеченных информационных баз!"});
    EXPECT_FALSE(m.w().usersPanel.visible());

    Machine alone;
    alone.addAccount("admin", "S-1-5-21-7-500", true);
    alone.title(Hive::CurrentUser, "", "C:\\1C\\ЗП\\", "Зарплата");
    alone.start();
    alone.window->infobaseList.userToggle(0);
    // Prepared before the command is chosen, so that the empty users panel gets its OK click while
    // the command waits for it.
    alone.loop.then([&] {
        EXPECT_EQ(alone.window->usersPanel.accountList.count(), 0);
        alone.window->usersPanel.okButton.userClick();
    });
    alone.choose(Command::Transfer);
    EXPECT_EQ(alone.dialogs.texts(Box::Kind::Message), std::vector<std::string>{"Не выбрано не одного пользователя!"});
    EXPECT_FALSE(alone.window->reportPanel.visible());
}

TEST(Transfer, ARefusedTargetEndsTheRunAndTheMarksComeBack) {
    Office m;
    // rfind with position 0 tests for a prefix, so only changes under kadry's hive throw.
    m.registry.beforeChange = [](const std::string& path, const std::string&) {
        if (path.rfind(kKadry, 0) == 0) throw platform::PlatformError("Отказано в доступе.");
    };
    m.steps.mark({1});
    // No readReport() here, since the run ends with an error.
    m.steps.acceptUsers({0, 1, 2});
    m.choose(Command::Transfer);
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Error), std::vector<std::string>{"Отказано в доступе."});
    // Targets are handled in list order and nothing is rolled back: Бухгалтер, before the refusal,
    // keeps the new entry, while sklad, after it, is never reached.
    EXPECT_EQ(titlesOf(m, Hive::Users, kBuh).count("C:\\1C\\ЗП\\"), 1u);
    EXPECT_TRUE(titlesOf(m, Hive::Users, kSklad).empty());
    EXPECT_EQ(m.steps.marks(), (std::vector<int>{0, 1, 0}));
    EXPECT_TRUE(m.w().enabled());
}

}  // namespace
