/*
 * Runs the Restore command from start to end: accounts are ticked, a list file is chosen, and its
 * entries are merged into the registry of those accounts. The file is parsed whole before the
 * first write, so a bad file changes nothing, whereas a write refused later leaves the earlier
 * writes in place. The command blocks while its panels wait, so the answers are queued beforehand
 * in the order the panels appear. Results are read back from the registry, the report and the
 * dialogs recorded by the test machine.
 */
#include <gtest/gtest.h>

#include "action_steps.h"
#include "app/actions/list_file.h"
#include "platform/error.h"
#include "platform/text.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;
using Values = std::map<std::string, std::string>;

constexpr const char* kBuhSid = "S-1-5-21-7-1001";
constexpr const char* kList = "C:\\lists\\Bases.ib";
// Prefix of the account's keys under the Users hive. The running account uses CurrentUser with an
// empty prefix.
const std::string kBuh = std::string(kBuhSid) + "\\";

std::string cp1251(const std::string& utf8) { return platform::toCp1251(utf8).value(); }

// admin runs the program; Бухгалтер's hive is loaded.
struct Office : Machine {
    ActionSteps steps{*this};
    MainWindow& w() { return *window; }
    explicit Office(const std::string& settings = {}) {
        // The settings have to be in the store before start(), which is called at the end of the
        // constructor.
        if (!settings.empty()) fileStore.files[kSettingsFile] = settings;
        addAccount("admin", "S-1-5-21-7-500", true);
        addAccount("Бухгалтер", kBuhSid, true);
        title(Hive::CurrentUser, "", "\\\\srv\\1c\\Склад\\", "Склад");
        title(Hive::CurrentUser, "", "C:\\1C\\ЗП\\", "Зарплата");
        title(Hive::Users, kBuh, "D:\\Базы\\Бух\\", "Бухгалтерия 2026");
        start();
    }
    // The numbers in toggle are rows of the users panel whose tick is flipped. The shown account,
    // row 0, starts ticked, so {1} adds the second account and {0, 1} swaps the two.
    void restore(const std::string& listBytes, std::vector<int> toggle) {
        fileStore.files[kList] = listBytes;
        steps.acceptUsers(std::move(toggle));
        dialogs.fileNames = {kList};
        steps.readReport();
        choose(Command::Restore);
    }
};

TEST(Restore, EachTickedAccountGetsItsOwnFirstSection) {
    Office m;
    m.restore(cp1251("*admin\r\n"
                     "C:\\1C\\Склад\\\r\nСклад\r\n"           // title moved
                     "E:\\Без названия\\\r\n\r\n"             // passed over
                     "*Бухгалтер\r\n"
                     "d:\\базы\\бух\\\r\nбухгалтерия 2026\r\n"  // the same, letter case aside
                     "E:\\Касса\\\r\nКасса\r\n"
                     "*Бухгалтер\r\nF:\\Второй\\\r\nВторой\r\n"),
              {1});
    // The file gives the title Склад with a new path, so the old server path is gone. Зарплата
    // isn't in the file and stays, as a restore merges and doesn't replace the list.
    EXPECT_EQ(titlesOf(m, Hive::CurrentUser, ""), (Values{{"C:\\1C\\ЗП\\", "Зарплата"}, {"C:\\1C\\Склад\\", "Склад"}}));
    EXPECT_EQ(titlesOf(m, Hive::Users, kBuh), (Values{{"D:\\Базы\\Бух\\", "Бухгалтерия 2026"}, {"E:\\Касса\\", "Касса"}}));
    // Five entries stand in the file, but two count: one has no title, one is already there, and
    // one is in a repeated section.
    EXPECT_EQ(m.steps.reportSentence, "Добавлены или изменены сведения о 2 информационных базах");
    EXPECT_EQ(m.steps.reportRows, (std::vector<std::vector<std::string>>{{"admin", "Склад", "C:\\1C\\Склад\\"},
                                                                          {"Бухгалтер", "Касса", "E:\\Касса\\"}}));
    // Read once for the run, not once for each account.
    EXPECT_EQ(m.fileStore.reads[kList], 1);
    // Back on admin, the restored entry shown, nothing marked.
    EXPECT_EQ(m.w().accountSelector.current(), 0);
    EXPECT_EQ(m.rows().size(), 2u);
    EXPECT_EQ(m.steps.marks(), (std::vector<int>{0, 0}));
    EXPECT_TRUE(m.w().enabled());
    EXPECT_TRUE(m.loop.scriptDone());
    // The open dialog: the list files' filter, and a name typed need not exist.
    ASSERT_EQ(m.dialogs.dialogsShown.size(), 1u);
    EXPECT_EQ(m.dialogs.dialogsShown[0].filter, "*.ib|*.ib");
    EXPECT_EQ(m.dialogs.dialogsShown[0].defaultExt, "ibs");
    EXPECT_EQ(m.dialogs.dialogsShown[0].fileName, "Bases.ib");
    EXPECT_FALSE(m.dialogs.dialogsShown[0].fileMustExist);
    // The chosen file is remembered in the settings; "?" would mean that the key was never
    // written.
    EXPECT_EQ(m.w().settingsFile().read().readText("Setup", "FileName").value_or("?"), kList);
}

TEST(Restore, OnlyTheTickedAccountsChange) {
    Office m;
    const Values admin = titlesOf(m, Hive::CurrentUser, "");
    m.restore(cp1251("*admin\r\nX:\\\r\nX\r\n*Бухгалтер\r\nY:\\\r\nY\r\n"), {0, 1});  // admin unticked
    EXPECT_EQ(titlesOf(m, Hive::CurrentUser, ""), admin);
    EXPECT_EQ(titlesOf(m, Hive::Users, kBuh).count("Y:\\"), 1u);
    EXPECT_EQ(m.steps.reportRows.size(), 1u);
}

TEST(Restore, KeepSettingsReachTheMerge) {
    // The first entry has a known path with a new title, the second a known title with a new path,
    // so each setting has something to hold back.
    const std::string file = cp1251("*admin\r\n\\\\srv\\1c\\Склад\\\r\nНовый склад\r\nD:\\ЗП\\\r\nЗарплата\r\n");
    struct Case {
        const char* settings;
        Values after;
        const char* sentence;
    };
    for (const auto& c : std::vector<Case>{
             {"", {{"\\\\srv\\1c\\Склад\\", "Новый склад"}, {"D:\\ЗП\\", "Зарплата"}},
              "Добавлены или изменены сведения о 2 информационных базах"},
             {"[Setup]\r\nNoName=1\r\nNoPath=1\r\n",
              {{"\\\\srv\\1c\\Склад\\", "Склад"}, {"C:\\1C\\ЗП\\", "Зарплата"}},
              "Ничего не было добавлено или изменено"},
         }) {
        SCOPED_TRACE(c.settings);
        Office m(c.settings);
        m.restore(file, {});
        EXPECT_EQ(titlesOf(m, Hive::CurrentUser, ""), c.after);
        EXPECT_EQ(m.steps.reportSentence, c.sentence);
    }
}

TEST(Restore, AFileThatCannotBeReadIsAnErrorAndChangesNothing) {
    Office m;
    const Values admin = titlesOf(m, Hive::CurrentUser, "");
    m.steps.acceptUsers({});
    // No report step is queued, because the run stops at the error before any report is shown.
    m.dialogs.fileNames = {"C:\\lists\\Нет такого.ib"};
    m.choose(Command::Restore);
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Error),
              std::vector<std::string>{"Файл C:\\lists\\Нет такого.ib не найден."});
    EXPECT_EQ(titlesOf(m, Hive::CurrentUser, ""), admin);
    EXPECT_FALSE(m.w().reportPanel.visible());
    EXPECT_TRUE(m.w().enabled());
}

// Case of a lost title line: the header below would become a title, and
// the next account's entry would land in this one. The file is read whole
// first, so no account gets anything of it.
TEST(Restore, AFileThatIsNotAListFileIsRefusedWholeNamingItsLine) {
    Office m;
    const Values admin = titlesOf(m, Hive::CurrentUser, ""), buh = titlesOf(m, Hive::Users, kBuh);
    m.fileStore.files[kList] = cp1251("*admin\r\nC:\\base1\\\r\n*Бухгалтер\r\nC:\\base2\\\r\nЧужая\r\n");
    m.steps.acceptUsers({1});
    m.dialogs.fileNames = {kList};
    m.choose(Command::Restore);
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Error),
              std::vector<std::string>{"Файл C:\\lists\\Bases.ib не является файлом списка, ничего не изменено: "
                                       "строка 3: \"*Бухгалтер\" на месте названия — заголовок раздела: у пути "
                                       "строкой выше нет строки названия."});
    EXPECT_EQ(titlesOf(m, Hive::CurrentUser, ""), admin);
    EXPECT_EQ(titlesOf(m, Hive::Users, kBuh), buh);
    EXPECT_FALSE(m.w().reportPanel.visible());
    EXPECT_TRUE(m.w().enabled());
}

TEST(Restore, ARefusedWriteEndsTheRunAndKeepsWhatWasWritten) {
    Office m;
    m.registry.beforeChange = [](const std::string& path, const std::string&) {
        // rfind with position 0 tests for a prefix, so changes to Бухгалтер's keys fail and
        // admin's go through.
        if (path.rfind(kBuhSid, 0) == 0) throw platform::PlatformError("Отказано в доступе.");
    };
    m.fileStore.files[kList] = cp1251("*admin\r\nX:\\\r\nX\r\n*Бухгалтер\r\nY:\\\r\nY\r\n");
    m.steps.acceptUsers({1});
    m.dialogs.fileNames = {kList};
    m.choose(Command::Restore);
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Error), std::vector<std::string>{"Отказано в доступе."});
    // The admin section came first and was written; the later failure doesn't undo it.
    EXPECT_EQ(titlesOf(m, Hive::CurrentUser, "").count("X:\\"), 1u);
    EXPECT_EQ(titlesOf(m, Hive::Users, kBuh), (Values{{"D:\\Базы\\Бух\\", "Бухгалтерия 2026"}}));
    EXPECT_EQ(m.w().accountSelector.current(), 0);
    EXPECT_TRUE(m.w().enabled());
}

TEST(Restore, WhatSaveWroteRestoresToTheSameKeys) {
    Office m;
    m.title(Hive::Users, kBuh, "\\\\srv\\1c\\Склад\\", "Склад «Север» № 2");
    m.title(Hive::CurrentUser, "", "C:\\1C\\Бух\\", "Бухгалтерия 2026");
    // Choosing the account again reads its list anew, so the title added after start-up gets a row
    // that can be marked.
    m.w().accountSelector.userChoose(0);
    const Values admin = titlesOf(m, Hive::CurrentUser, ""), buh = titlesOf(m, Hive::Users, kBuh);
    m.steps.mark({0, 1, 2});  // every entry of both accounts shares a title or a path with these
    m.steps.acceptUsers({1});
    m.dialogs.fileNames = {kList};
    m.steps.readReport();
    m.choose(Command::Save);

    const std::string saved = m.fileStore.files[kList];
    // Both Software trees are removed, so whatever is found afterwards came from the file.
    // Бухгалтер's hive key itself remains, and the account still counts as loaded.
    m.registry.removeKey(Hive::CurrentUser, "Software");
    m.registry.removeKey(Hive::Users, kBuh + "Software");
    m.restore(saved, {1});
    EXPECT_EQ(titlesOf(m, Hive::CurrentUser, ""), admin);
    EXPECT_EQ(titlesOf(m, Hive::Users, kBuh), buh);
}

}  // namespace
