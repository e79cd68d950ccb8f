#include <gtest/gtest.h>

#include "action_steps.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;
using Values = std::map<std::string, std::string>;

const std::string kBuh = "S-1-5-21-7-1001\\", kKadry = "S-1-5-21-7-1002\\";
const std::string kInfobaseKeys = "Software\\1C\\1Cv7\\7.7\\";

// admin runs the program; two other accounts with loaded hives.
struct Office : Machine {
    ActionSteps steps{*this};
    MainWindow& w() { return *window; }
    EntryPanel& panel() { return window->entryPanel; }
    Office() {
        addAccount("admin", "S-1-5-21-7-500", true);
        addAccount("Бухгалтер", kBuh.substr(0, kBuh.size() - 1), true);
        addAccount("kadry", kKadry.substr(0, kKadry.size() - 1), true);
        title(Hive::CurrentUser, "", "C:\\1C\\ЗП\\", "Зарплата");
        title(Hive::Users, kBuh, "D:\\Склад\\", "Склад");
        title(Hive::Users, kKadry, "C:\\Новая\\", "Кадры");
        start();
    }
    // The entry panel typed into: the title, then the path, whose field the
    // focus then leaves for the OK button, which is pressed.
    void type(const std::string& title, const std::string& path) {
        loop.then([this, title, path] {
            EXPECT_TRUE(panel().visible());
            EXPECT_TRUE(panel().titleField.focused());
            panel().titleField.userSetText(title);
            w().userFocusChanged(&panel().pathField);
            panel().pathField.userSetText(path);
            w().userFocusChanged(&panel().okButton);
            panel().okButton.userClick();
        });
    }
};

TEST(Add, TheTypedEntryGoesToEveryChosenAccountThatHasNeitherItsTitleNorItsPath) {
    Office m;
    m.type(" Склад", "C:\\Новая");
    m.steps.acceptUsers({1, 2});  // admin is ticked already
    m.steps.readReport();
    m.key('A', true);
    EXPECT_EQ(m.panel().heading.text(), "Добавление сведений об информационной базе");
    // The path got its backslash on leaving the field; the blank before the
    // title stays, so "Склад" of Бухгалтер is another title.
    EXPECT_EQ(titlesOf(m, Hive::CurrentUser, ""), (Values{{"C:\\1C\\ЗП\\", "Зарплата"}, {"C:\\Новая\\", " Склад"}}));
    EXPECT_EQ(titlesOf(m, Hive::Users, kBuh), (Values{{"D:\\Склад\\", "Склад"}, {"C:\\Новая\\", " Склад"}}));
    EXPECT_NE(m.registry.find(Hive::CurrentUser, kInfobaseKeys + " Склад"), nullptr);
    // kadry has the path under another title: it keeps it, whatever NoName says.
    EXPECT_EQ(titlesOf(m, Hive::Users, kKadry), (Values{{"C:\\Новая\\", "Кадры"}}));
    EXPECT_EQ(m.steps.reportSentence, "Добавлены сведения о 2 информационных базах");
    EXPECT_EQ(m.rows(), (std::vector<std::string>{" Склад", "Зарплата"}));
    EXPECT_EQ(m.steps.marks(), (std::vector<int>{0, 0}));
    EXPECT_TRUE(m.loop.scriptDone());
}

TEST(Add, AnAccountWithTheTitleElsewhereGetsNothingEvenWithTheMergeLimitsOff) {
    Office m;
    m.type("Склад", "E:\\Другой\\");
    m.steps.acceptUsers({0, 1});  // admin unticked, Бухгалтер ticked
    m.steps.readReport();
    m.choose(Command::Add);
    EXPECT_EQ(titlesOf(m, Hive::Users, kBuh), (Values{{"D:\\Склад\\", "Склад"}}));
    EXPECT_EQ(m.steps.reportSentence, "Ничего не было добавлено");
}

// OK with a blank field or with the current entry's own values ends the
// action there: no users panel, no message.
TEST(Add, OkWithABlankFieldOrNothingChangedEndsTheActionSilently) {
    struct Case {
        const char* title;
        const char* path;
    };
    for (const auto& c : std::vector<Case>{{"   ", "C:\\Базы\\"}, {"Новая", ""}, {"\t", "\r\n"},
                                           {"Зарплата", "C:\\1C\\ЗП\\"}}) {
        SCOPED_TRACE(std::string(c.title) + "|" + c.path);
        Office m;
        m.loop.then([&] {
            // Add opens on the current entry.
            EXPECT_EQ(m.panel().typed().title, "Зарплата");
            EXPECT_EQ(m.panel().typed().path, "C:\\1C\\ЗП\\");
            m.panel().titleField.userSetText(c.title);
            m.panel().pathField.userSetText(c.path);
            m.key(ui::key::Enter);
        });
        const int changes = m.registry.changes();
        m.choose(Command::Add);
        EXPECT_FALSE(m.panel().visible());
        EXPECT_FALSE(m.w().usersPanel.visible());
        EXPECT_TRUE(m.dialogs.boxes.empty());
        EXPECT_EQ(m.registry.changes(), changes);
        EXPECT_TRUE(m.w().infobaseList.focused());
    }
}

TEST(Add, AnEmptyListEmptiesTheFieldsAndCancelLeavesThemAsTyped) {
    Machine m;
    m.addAccount("admin", "S-1-5-21-7-500", true);
    m.start();
    m.window->entryPanel.titleField.setText("old");
    m.loop.then([&] {
        EXPECT_EQ(m.window->entryPanel.titleField.text(), "");
        EXPECT_EQ(m.window->entryPanel.pathField.text(), "");
        m.window->entryPanel.titleField.userSetText("Новая");
        m.key(ui::key::Escape);
    });
    m.choose(Command::Add);
    EXPECT_FALSE(m.window->entryPanel.visible());
    EXPECT_EQ(m.window->entryPanel.titleField.text(), "Новая");
    EXPECT_TRUE(m.loop.scriptDone());
}

// The path field: a backslash once the focus leaves it (an Enter there is
// tested before that), and the folder browser.
TEST(EntryPanel, LeavingThePathFieldEndsItWithABackslash) {
    Office m;
    EntryPanel& panel = m.panel();
    m.loop.then([&] {
        const struct {
            const char* typed;
            const char* left;
        } cases[] = {{"C:\\Bases", "C:\\Bases\\"}, {"C:\\Bases\\", "C:\\Bases\\"}, {"", ""}};
        for (const auto& c : cases) {
            m.w().focus(&panel.pathField);
            panel.pathField.userSetText(c.typed);
            m.w().userFocusChanged(&panel.titleField);
            EXPECT_EQ(panel.pathField.text(), c.left) << c.typed;
        }
        // The current entry's path typed without its backslash and
        // confirmed with Enter is a change, though the field ends as it was.
        m.w().focus(&panel.pathField);
        panel.pathField.userSetText("C:\\1C\\ЗП");
        m.key(ui::key::Enter);
        EXPECT_EQ(panel.pathField.text(), "C:\\1C\\ЗП\\");
        EXPECT_TRUE(panel.accepted());
    });
    m.loop.then([&] { m.w().usersPanel.cancelButton.userClick(); });
    m.choose(Command::Add);
    EXPECT_TRUE(m.loop.scriptDone());
}

TEST(EntryPanel, TheBrowserStartsAtTheTypedFolderWhenItExistsAndReplacesTheText) {
    Office m;
    EntryPanel& panel = m.panel();
    m.files.folders = {"C:\\1C\\ЗП\\"};
    m.dialogs.folders = {"D:\\", "", "C:\\Базы"};
    m.loop.then([&] {
        panel.browseButton.userClick();
        EXPECT_EQ(panel.pathField.text(), "D:\\");  // a drive's root keeps its backslash
        EXPECT_TRUE(panel.pathField.focused());
        panel.pathField.userSetText("C:\\Нет\\");
        panel.browseButton.userClick();  // cancelled
        EXPECT_EQ(panel.pathField.text(), "C:\\Нет\\");
        panel.pathField.userSetText("");
        panel.browseButton.userClick();
        EXPECT_EQ(panel.pathField.text(), "C:\\Базы");
        panel.cancelButton.userClick();
    });
    m.choose(Command::Add);
    ASSERT_EQ(m.dialogs.foldersShown.size(), 3u);
    EXPECT_EQ(m.dialogs.foldersShown[0].prompt, "Выбор каталога");
    EXPECT_EQ(m.dialogs.foldersShown[0].start, "C:\\1C\\ЗП\\");
    EXPECT_EQ(m.dialogs.foldersShown[1].start, "");  // no such folder: the current drive's root
    EXPECT_EQ(m.dialogs.foldersShown[2].start, "");
    EXPECT_EQ(panel.pathField.text(), "C:\\Базы\\");  // hiding the panel took the focus away
}

}  // namespace
