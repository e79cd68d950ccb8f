/*
 * Drives deletion through the main window over a machine held in memory, then checks the registry,
 * the report and the list. The action waits in panels, so a test queues its answers with loop.then
 * first and presses the key last; the queued steps run in order while that key press is being
 * handled. Office holds the shared starting state and those steps. Matching, the wording of the
 * question and removal from one account are also tested by direct calls, without a window.
 */
#include <gtest/gtest.h>

#include "app/actions/delete.h"
#include "app_fixture.h"
#include "platform/error.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;
using Rows = std::vector<std::vector<std::string>>;

constexpr const char* kBuhSid = "S-1-5-21-7-1001";
// Prefix for Hive::Users, where an account's keys sit below its SID. Under Hive::CurrentUser the
// same paths take an empty prefix.
const std::string kBuh = std::string(kBuhSid) + "\\";
const std::string kKeys = kInfobaseKeyPrefix;
// The question writes "свeдения" with a Latin e.
const std::string kAsk = "Удалить св\x65" "дения ";

// admin runs the program; Бухгалтер's hive is loaded. admin's rows:
// Бухгалтерия, Зарплата, Склад.
struct Office : Machine {
    // Entries are stored in the order Buh, Sklad, ZP, but the list shows them by title: 0 is
    // Бухгалтерия, 1 Зарплата, 2 Склад. Row numbers in the tests follow the list, paths() the
    // stored order. The registry is filled before start() so that these rows are there when a test
    // marks them.
    Office() {
        addAccount("admin", "S-1-5-21-7-500", true);
        addAccount("Бухгалтер", kBuhSid, true);
        title(Hive::CurrentUser, "", "C:\\1C\\Buh\\", "Бухгалтерия");
        title(Hive::CurrentUser, "", "C:\\1C\\Sklad\\", "Склад");
        title(Hive::CurrentUser, "", "C:\\1C\\ZP\\", "Зарплата");
        registry.setValue(Hive::CurrentUser, kKeys + "Бухгалтерия\\Пользователи\\Иванов", "Роль", "Главный");
        registry.createKey(Hive::CurrentUser, kKeys + "Склад");
        registry.createKey(Hive::CurrentUser, kKeys + "Зарплата");
        title(Hive::Users, kBuh, "c:\\1c\\buh\\", "БУХГАЛТЕРИЯ");      // admin's entry, letter case aside
        title(Hive::Users, kBuh, "D:\\Архив\\Buh\\", "Бухгалтерия");   // its title elsewhere
        title(Hive::Users, kBuh, "C:\\1C\\Sklad\\", "Склад 2");        // a path of admin's under another title
        registry.createKey(Hive::Users, kBuh + kKeys + "Бухгалтерия");
        start();
    }
    MainWindow& w() { return *window; }
    void mark(std::initializer_list<int> rows) {
        for (int row : rows) w().infobaseList.userToggle(row);
    }
    // The user toggles these rows of the users panel (0 is admin, ticked
    // when it opens), then OK.
    void acceptUsers(std::vector<int> toggle) {
        // toggle is captured by value because this step runs after acceptUsers has returned. As
        // admin starts ticked, {1} means both accounts and {0, 1} means Бухгалтер alone.
        loop.then([this, toggle] {
            EXPECT_TRUE(w().usersPanel.visible());
            EXPECT_EQ(w().usersPanel.actionCaption.text(), "Удаление");
            for (int row : toggle) {
                w().usersPanel.accountList.userSelect(row);
                w().usersPanel.accountList.userToggle(row);
            }
            w().usersPanel.okButton.userClick();
        });
    }
    std::string sentence;
    Rows reported;
    // Copies the report while its panel is open, then closes it. Row 0 is the header, so reading
    // starts at 1. Rows are appended to reported, so a second call in one test would add to the
    // first report's rows.
    void readReport() {
        loop.then([this] {
            sentence = w().reportPanel.sentence.text();
            const ui::Grid& grid = w().reportPanel.rows;
            for (int row = 1; row < grid.rowCount(); ++row)
                reported.push_back({grid.cell(row, 0), grid.cell(row, 1), grid.cell(row, 2)});
            w().reportPanel.okButton.userClick();
        });
    }
    // In this key a value's name is the path and its data the title. A missing key gives an empty
    // list, the same as a key without values.
    std::vector<std::string> paths(Hive hive, const std::string& prefix) const {
        std::vector<std::string> names;
        if (const auto* key = registry.find(hive, prefix + kTitles))
            for (const auto& value : key->values) names.push_back(value.name);
        return names;
    }
    bool hasKey(Hive hive, const std::string& path) const { return registry.find(hive, path) != nullptr; }
    std::vector<int> marks() {
        std::vector<int> out;
        for (int row = 0; row < w().infobaseList.count(); ++row) out.push_back(w().infobaseList.checked(row) ? 1 : 0);
        return out;
    }
};

// Rows 0 and 2 are admin's Бухгалтерия and Склад. The selection is matched afresh in each ticked
// account, so Бухгалтер loses what matches it, not rows 0 and 2 of his own.
TEST(Delete, CtrlDRemovesTheMarkedEntriesWithTheirKeysFromEveryChosenAccount) {
    Office m;
    m.mark({0, 2});
    m.acceptUsers({1});
    m.readReport();
    m.key('D', true);
    EXPECT_EQ(m.paths(Hive::CurrentUser, ""), std::vector<std::string>{"C:\\1C\\ZP\\"});
    EXPECT_FALSE(m.hasKey(Hive::CurrentUser, kKeys + "Бухгалтерия"));
    EXPECT_FALSE(m.hasKey(Hive::CurrentUser, kKeys + "Бухгалтерия\\Пользователи\\Иванов"));
    EXPECT_FALSE(m.hasKey(Hive::CurrentUser, kKeys + "Склад"));
    EXPECT_TRUE(m.hasKey(Hive::CurrentUser, kKeys + "Зарплата"));
    // Only the entry with both the title and the path goes, with its key.
    EXPECT_EQ(m.paths(Hive::Users, kBuh), (std::vector<std::string>{"D:\\Архив\\Buh\\", "C:\\1C\\Sklad\\"}));
    // The key's name comes from the title alone, so it goes even though the entry on D: that stays
    // has the same title.
    EXPECT_FALSE(m.hasKey(Hive::Users, kBuh + kKeys + "Бухгалтерия"));
    // Counts removed entries over both accounts, 2 + 1, not the two marked rows.
    EXPECT_EQ(m.sentence, "Удалены сведения о 3 информационных базах");
    EXPECT_EQ(m.reported, (Rows{{"admin", "Бухгалтерия", "C:\\1C\\Buh\\"},
                                {"admin", "Склад", "C:\\1C\\Sklad\\"},
                                {"Бухгалтер", "БУХГАЛТЕРИЯ", "c:\\1c\\buh\\"}}));
    EXPECT_EQ(m.w().accountSelector.current(), 0);
    EXPECT_EQ(m.rows(), std::vector<std::string>{"Зарплата"});
    EXPECT_EQ(m.w().statusLine.text(), "Всего информационных баз: 1 , помечено: 0");
    EXPECT_TRUE(m.dialogs.boxes.empty());  // no question while Prompt is off
    EXPECT_TRUE(m.w().enabled());
    // A step that never ran would leave the script unfinished, so this also proves that both
    // panels opened.
    EXPECT_TRUE(m.loop.scriptDone());
}

// The selection comes from the list on show, admin's, even when admin himself is unticked and only
// Бухгалтер is to lose anything.
TEST(Delete, TheShownAccountLeftUntickedKeepsItsEntriesMarked) {
    Office m;
    m.mark({0});
    m.acceptUsers({0, 1});
    m.readReport();
    m.choose(Command::Delete);
    EXPECT_EQ(m.paths(Hive::CurrentUser, "").size(), 3u);
    EXPECT_TRUE(m.hasKey(Hive::CurrentUser, kKeys + "Бухгалтерия\\Пользователи\\Иванов"));
    EXPECT_EQ(m.reported, (Rows{{"Бухгалтер", "БУХГАЛТЕРИЯ", "c:\\1c\\buh\\"}}));
    EXPECT_EQ(m.marks(), (std::vector<int>{1, 0, 0}));
}

// Ctrl+D works on the marked rows, Del on the current one even when others are marked. With 0 and
// 1 marked and 2 current, only Склад may be asked about and go.
TEST(Delete, DelTakesTheCurrentEntryAloneAndAsksFirstWhenPromptIsOn) {
    Office m;
    m.w().settings().confirmDelete = true;
    m.mark({0, 1});
    m.w().infobaseList.userSelect(2);  // Склад
    const std::string question = kAsk + "об информационной базе \"Склад\"?";

    // The users panel comes before the question, so its step is needed even in the round answered
    // No. A report step queued here would not run and would be left at the head of the queue for
    // the next round.
    m.acceptUsers({1});
    m.dialogs.answers = {false};
    m.key(ui::key::Delete);
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Question), std::vector<std::string>{question});
    EXPECT_EQ(m.paths(Hive::CurrentUser, "").size(), 3u);
    EXPECT_EQ(m.paths(Hive::Users, kBuh).size(), 3u);
    EXPECT_FALSE(m.w().reportPanel.visible());
    EXPECT_EQ(m.marks(), (std::vector<int>{1, 1, 0}));

    m.acceptUsers({1});
    m.dialogs.answers = {true};
    m.readReport();
    m.key(ui::key::Delete);
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Question), (std::vector<std::string>{question, question}));
    EXPECT_EQ(m.paths(Hive::CurrentUser, ""), (std::vector<std::string>{"C:\\1C\\Buh\\", "C:\\1C\\ZP\\"}));
    EXPECT_EQ(m.paths(Hive::Users, kBuh).size(), 3u);  // its C:\1C\Sklad\ is called Склад 2
    EXPECT_EQ(m.sentence, "Удалены сведения об 1 информационной базе");
    EXPECT_TRUE(m.loop.scriptDone());
}

// Both keys end in the same message for different reasons: Ctrl+D finds no mark, Del no current
// row. No steps are queued, as the action stops before any panel.
TEST(Delete, WithNothingSelectedItSaysSoAndAsksNothing) {
    Office m;
    m.key('D', true);  // nothing marked
    m.registry.removeKey(Hive::CurrentUser, kTitles);
    // Choosing the account again makes the window read the registry anew, and the list comes out
    // empty.
    m.w().accountSelector.userChoose(0);
    m.key(ui::key::Delete);  // an empty list has no current entry
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Message),
              (std::vector<std::string>{"Нет помеченных информационных баз!", "Нет помеченных информационных баз!"}));
    EXPECT_FALSE(m.w().usersPanel.visible());
}

TEST(Delete, TheQuestionCountsTheSelection) {
    // One entry is named by its title, more are counted. By the Russian rule for numbers 21 takes
    // the singular noun, as 1 does, while 2 and 5 share the plural.
    const std::vector<std::pair<std::size_t, std::string>> cases = {
        {1, kAsk + "об информационной базе \"Entry 0\"?"},
        {2, kAsk + "о 2 информационных базах?"},
        {5, kAsk + "о 5 информационных базах?"},
        {21, kAsk + "о 21 информационной базе?"},
    };
    for (const auto& [count, question] : cases) {
        std::vector<InfobaseEntry> selection;
        for (std::size_t i = 0; i < count; ++i) selection.push_back({"Entry " + std::to_string(i), "C:\\" + std::to_string(i)});
        EXPECT_EQ(deleteQuestion(selection), question) << count;
    }
}

TEST(Delete, MatchingFollowsTheWideningSettings) {
    platform::headless::FoldingTextRules rules;
    const std::vector<InfobaseEntry> selection = {{"Склад", "C:\\P1\\"}, {"B", "C:\\P2\\"}};
    // With both settings off, one selected entry must match title and path together, letter case
    // aside; byTitle or byPath lets that part alone decide. (b, C:\P1\) mixes the second selected
    // title with the first selected path, so it stays with both off and goes under either setting.
    // (D, C:\P4\) matches nothing and stays throughout.
    const std::vector<InfobaseEntry> entries = {
        {"Склад", "C:\\P1\\"}, {"СКЛАД", "c:\\p1\\"}, {"Склад", "C:\\P2\\"}, {"Склад", "C:\\P3\\"},
        {"C", "C:\\P2\\"},     {"b", "C:\\P1\\"},     {"D", "C:\\P4\\"},
    };
    struct Case {
        DeleteWidening widening;
        std::vector<std::size_t> deleted;  // positions in `entries`
    };
    for (const auto& [widening, deleted] : std::vector<Case>{
             {{false, false}, {0, 1}},  // (Склад, C:\P2\) stays: no selected entry has both
             {{true, false}, {0, 1, 2, 3, 5}},
             {{false, true}, {0, 1, 2, 4, 5}},
             {{true, true}, {0, 1, 2, 3, 4, 5}},
         }) {
        std::vector<InfobaseEntry> expected;
        for (std::size_t i : deleted) expected.push_back(entries[i]);
        const auto found = entriesToDelete(entries, selection, widening, rules);
        // Stops on a wrong count, since the loop below indexes expected by the size of found.
        // Results must also keep the order of entries.
        ASSERT_EQ(found.size(), expected.size()) << widening.byTitle << widening.byPath;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].title, expected[i].title);
            EXPECT_EQ(found[i].path, expected[i].path);
        }
    }
}

TEST(Delete, TitlesThatNameNoInfobaseKeyRemoveOnlyTheirValues) {
    Machine m;
    m.addAccount("admin", "S-1-5-21-7-500", true);
    m.title(Hive::CurrentUser, "", "C:\\Empty\\", "");
    m.title(Hive::CurrentUser, "", "C:\\T\\", "TITLES");
    m.title(Hive::CurrentUser, "", "C:\\T2\\", "Titles\\");
    m.title(Hive::CurrentUser, "", "C:\\Arc\\", "Склад\\Архив");
    m.title(Hive::CurrentUser, "", "C:\\Sklad\\", "Склад");
    m.registry.setValue(Hive::CurrentUser, kKeys + "Склад\\Архив", "Год", "2025");
    m.start();
    for (int row : {0, 1, 2, 4}) m.window->infobaseList.userToggle(row);  // all but Склад
    m.loop.then([&] { m.window->usersPanel.okButton.userClick(); });
    m.loop.then([&] {
        // The header and four removed entries: a title without a key of its own is still reported.
        EXPECT_EQ(m.window->reportPanel.rows.rowCount(), 5);
        m.window->reportPanel.okButton.userClick();
    });
    m.key('D', true);
    EXPECT_EQ(m.rows(), std::vector<std::string>{"Склад"});
    EXPECT_TRUE(m.registry.find(Hive::CurrentUser, kTitles));
    EXPECT_TRUE(m.registry.find(Hive::CurrentUser, kKeys + "Склад\\Архив"));
    EXPECT_TRUE(m.loop.scriptDone());
}

TEST(Delete, ARefusedRemovalEndsTheActionUnreportedAndLeavesTheEntryListed) {
    // The infobase key goes first, so a refusal of either leaves the value.
    for (const std::string& refused : {kKeys + "Склад", std::string("C:\\1C\\Sklad\\")}) {
        Office m;
        // Compares the refused text with both the key path and the value name, so one hook refuses
        // the key in the first pass and the value in the second.
        m.registry.beforeChange = [&](const std::string& path, const std::string& name) {
            if (path == refused || name == refused) throw platform::PlatformError("Отказано в доступе.");
        };
        // Бухгалтерия is removed before Склад is refused, and that removal is not undone. No
        // report step is queued, because the error ends the run before the report.
        m.mark({0, 2});
        m.acceptUsers({1});
        m.key('D', true);
        EXPECT_EQ(m.dialogs.texts(Box::Kind::Error), std::vector<std::string>{"Отказано в доступе."}) << refused;
        EXPECT_FALSE(m.w().reportPanel.visible());
        EXPECT_EQ(m.paths(Hive::CurrentUser, ""), (std::vector<std::string>{"C:\\1C\\Sklad\\", "C:\\1C\\ZP\\"}));
        EXPECT_EQ(m.paths(Hive::Users, kBuh).size(), 3u);  // the run ended before Бухгалтер
        EXPECT_EQ(m.rows(), (std::vector<std::string>{"Зарплата", "Склад"}));
        // Склад moved up from row 2 to row 1 and kept its mark.
        EXPECT_EQ(m.marks(), (std::vector<int>{0, 1}));
        EXPECT_TRUE(m.w().enabled());
        EXPECT_TRUE(m.loop.scriptDone());
    }
}

TEST(Delete, AnEntryCountsAsGoneWhenItsValueIsMissingButNotWhenTheHiveIs) {
    platform::headless::FoldingTextRules rules;
    const std::vector<InfobaseEntry> entries = {{"Склад", "C:\\Sklad\\"}};
    struct Case {
        AccountRoot root;
        std::size_t reported;
    };
    for (const auto& [root, reported] : std::vector<Case>{
             {{Hive::CurrentUser, ""}, 1},              // no Titles key: nothing left to remove
             {{Hive::Users, "S-1-5-21-7-1001\\"}, 0},  // the hive went away since the list was read
         }) {
        // The registry is empty in both cases, while entries stands for a list read earlier. The
        // current user's hive is there, so a missing value means the entry is gone. A missing
        // account key under Hive::Users says nothing about the entry, so it must not be reported
        // as removed.
        platform::headless::MemoryRegistry registry;
        Report report;
        deleteFromAccount(AccountTarget{"Бухгалтер", root, entries, registry}, entries, {}, rules, report);
        EXPECT_EQ(report.size(), reported) << root.prefix;
        EXPECT_EQ(registry.changes(), 0);
    }
}

}  // namespace
