/*
 * Checks the command table, the menus and keys built on it, and how the main window reacts to
 * keys, resizing and closing. Office starts a window with three entries, and the tests then act as
 * the user through key() and the user... calls of the controls. Where a panel holds control until
 * it is answered, the user's steps are queued with loop.then before the call that opens it, and
 * scriptDone afterwards tells that they ran. The window place tests fill the settings file before
 * start() and read it back after close().
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "action_steps.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;

// admin runs the program with three entries.
struct Office : Machine {
    Office() {
        // The account and its entries have to exist before start(), so that the window opens with
        // three unmarked rows and the first one current.
        addAccount("admin", "S-1-5-21-7-500", true);
        title(Hive::CurrentUser, "", "C:\\1C\\A\\", "Альфа");
        title(Hive::CurrentUser, "", "C:\\1C\\B\\", "Бета");
        title(Hive::CurrentUser, "", "C:\\1C\\C\\", "Гамма");
        start();
    }
    MainWindow& w() { return *window; }
    // One number per row of the infobase list, 1 for marked and 0 for unmarked.
    std::vector<int> marks() { return ActionSteps(*this).marks(); }
};

// The character after the caption's '&', or empty when it has none.
std::string accessKey(const std::string& caption) {
    const auto amp = caption.find('&');
    // A caption ending in '&' has no character to return and counts as having no key.
    if (amp == std::string::npos || amp + 1 >= caption.size()) return {};
    const auto byte = static_cast<unsigned char>(caption[amp + 1]);
    // In UTF-8 a byte below 0x80 is a whole character, while a Cyrillic letter takes two bytes:
    // "&Файл" gives the two bytes of Ф, not half a letter.
    return caption.substr(amp + 1, byte < 0x80 ? 1 : 2);  // Latin or Cyrillic
}

// Every item of a menu level has an access key of its own.
void expectOwnAccessKeys(const std::vector<ui::MenuItem>& items, const platform::TextRules& rules) {
    std::vector<std::string> keys;
    for (const ui::MenuItem& item : items) {
        const std::string key = accessKey(item.caption);
        EXPECT_FALSE(key.empty()) << item.caption;
        // Compared without regard to case, since the same letter in another case would be the same
        // key to the user.
        for (const std::string& other : keys) EXPECT_FALSE(rules.equalNoCase(key, other)) << item.caption;
        keys.push_back(key);
        // Keys need to be unique within one level only, so a submenu starts with a list of its
        // own.
        if (!item.items.empty()) expectOwnAccessKeys(item.items, rules);
    }
}

TEST(CommandTable, EveryCommandHasOneRowWithAHandlerAndNoKeyMeansTwoThings) {
    std::map<int, int> rows;
    for (const CommandRow& row : commandTable()) {
        // Counts rows by command id; the loop below then finds both duplicates and gaps, because a
        // missing id reads as 0.
        ++rows[id(row.id)];
        EXPECT_NE(row.handler, nullptr) << id(row.id);
        // A caption is absent exactly for the window's own keys and for Enter and Delete; any
        // other row must have one, and these must not.
        EXPECT_EQ(row.caption == nullptr, row.scope == Scope::Window || row.shortcut.key == ui::key::Enter ||
                                              row.shortcut.key == ui::key::Delete)
            << id(row.id);
    }
    // Relies on the ids running without a gap from Exit to ShowPasswords.
    for (int command = id(Command::Exit); command <= id(Command::ShowPasswords); ++command)
        EXPECT_EQ(rows[command], 1) << command;
    // The main menu's shortcuts and the window's keys act anywhere, a list's
    // only in that list: a key may mean one thing in each.
    std::set<std::tuple<int, int, bool, bool, bool>> keys;
    for (const CommandRow& row : commandTable()) {
        if (row.shortcut.key == 0) continue;
        // Window keys are counted under Menu because both act anywhere: the same chord in a Window
        // row and a Menu row would be a clash, while two different lists may share it.
        const int where = row.scope == Scope::Window ? static_cast<int>(Scope::Menu) : static_cast<int>(row.scope);
        EXPECT_TRUE(keys.insert({where, row.shortcut.key, row.shortcut.ctrl, row.shortcut.alt, row.shortcut.shift}).second)
            << row.shortcut.text;
    }
}

TEST(CommandTable, MenusAreBuiltFromItWithAccessKeysAndDotsWhereSomethingIsAsked) {
    Office m;
    std::vector<std::string> bar;
    for (const ui::MenuItem& item : m.w().menu.items) bar.push_back(item.caption);
    EXPECT_EQ(bar, (std::vector<std::string>{"&Файл", "&Действия", "&Настройка...", "&Помощь"}));
    std::vector<std::string> actions;
    for (const ui::MenuItem& item : m.w().menu.items[1].items) actions.push_back(item.caption + " " + item.shortcut);
    EXPECT_EQ(actions, (std::vector<std::string>{"&Сохранение... Ctrl+S", "&Восстановление... Ctrl+R",
                                                 "&Передача... Ctrl+P", "&Удаление... Ctrl+D",
                                                 "&Добавление... Ctrl+A", "&Изменение... Ctrl+E",
                                                 "&Отменить последнее действие... Ctrl+Z"}));
    EXPECT_EQ(m.w().menu.find(id(Command::About))->caption, "&О программе");
    // The bar menu and both context menus are checked, each going down into its submenus.
    for (const ui::Menu* menu : {&m.w().menu, &m.w().infobaseMenu, &m.w().usersPanel.contextMenu})
        expectOwnAccessKeys(menu->items, m.rules);
    EXPECT_EQ(m.w().infobaseMenu.items.size(), 7u);
    EXPECT_EQ(m.w().usersPanel.contextMenu.items.size(), 6u);
    // F1 is Справка's shortcut; a list's F-keys are no menu shortcut.
    const ui::KeyEvent f1{ui::key::F1}, f2{ui::key::F2};
    ASSERT_NE(m.w().menu.findShortcut(f1), nullptr);
    EXPECT_EQ(m.w().menu.findShortcut(f1)->command, id(Command::Help));
    EXPECT_EQ(m.w().menu.findShortcut(f2), nullptr);
}

TEST(CommandKeys, TheListsKeysActWithTheirOwnModifiersOnly) {
    // One key press on a new window: the key with its modifiers, then the marks and the current
    // row expected after it.
    const struct {
        int key;
        bool ctrl, alt, shift;
        std::vector<int> marks;
        int current;
    } cases[] = {
        {ui::key::Enter, false, false, false, {1, 0, 0}, 1},  // marks and moves on
        {ui::key::F4, false, false, false, {1, 0, 0}, 1},
        {ui::key::Enter, false, false, true, {0, 0, 0}, 0},
        {ui::key::F2, false, false, false, {1, 1, 1}, 0},
        {ui::key::F2, true, false, false, {0, 0, 0}, 0},
        {ui::key::F7, false, false, false, {1, 0, 0}, 0},
        {ui::key::F7, true, true, true, {0, 0, 0}, 0},  // the password list's chord, with no passwords stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Office m;
        // These keys belong to the list and act only while it has the focus.
        m.w().infobaseList.setFocus();
        m.key(c.key, c.ctrl, c.alt, c.shift);
        EXPECT_EQ(m.marks(), c.marks);
        EXPECT_EQ(m.w().infobaseList.current(), c.current);
        EXPECT_FALSE(m.w().closed());
    }
}

TEST(ReportPanel, HasTheWindowToItselfUntilEscOrOkAndCopiesItsRowsWithTheHeadings) {
    for (const bool byEsc : {true, false}) {
        Office m;
        const Report report{{"admin", "Альфа", "C:\\1C\\A\\"}, {"buh", "Бета", "D:\\B\\"}};
        // Queued before showReport because that call returns only once the report is dismissed;
        // the step runs inside it.
        m.loop.then([&] {
            EXPECT_TRUE(m.w().reportPanel.visible());
            EXPECT_TRUE(m.w().reportPanel.rows.focused());
            // While the report is up the rest of the window is disabled, menu commands included.
            EXPECT_FALSE(m.w().infobaseList.enabled());
            EXPECT_FALSE(m.w().accountSelector.enabled());
            EXPECT_FALSE(m.w().menu.find(id(Command::Save))->enabled);
            m.key('A', true);  // Add waits for the report
            EXPECT_FALSE(m.w().entryPanel.visible());
            m.key(ui::key::Enter);  // never dismisses it unread
            EXPECT_TRUE(m.w().reportPanel.visible());
            m.key('C', true);
            // The headings come first, cells are separated by tabs, and each row ends in CRLF, the
            // last one too.
            EXPECT_EQ(m.clipboard.plain,
                      "Пользователи\tНазвания информационных баз\tПути информационных баз\r\n"
                      "admin\tАльфа\tC:\\1C\\A\\\r\nbuh\tБета\tD:\\B\\\r\n");
            EXPECT_EQ(m.clipboard.rtf, "");
            if (byEsc)
                m.key(ui::key::Escape);
            else
                m.w().reportPanel.okButton.userClick();
        });
        // The report has to work from a disabled window and leave it enabled again, which is
        // checked after the call.
        m.w().setEnabled(false);  // as the action's run leaves it
        m.w().showReport(actions::Delete, report, {});
        // Shows that the queued step really ran, since its checks would otherwise be skipped
        // unnoticed.
        EXPECT_TRUE(m.loop.scriptDone());
        EXPECT_FALSE(m.w().reportPanel.visible());
        EXPECT_TRUE(m.w().infobaseList.enabled());
        EXPECT_TRUE(m.w().menu.find(id(Command::Save))->enabled);
        EXPECT_FALSE(m.w().closed());
    }
}

TEST(MainWindow, TheListsAndLinesStretchWithTheWindowButNeverBelowItsFirstSize) {
    Office m;
    MainWindow& w = m.w();
    // The window's first size follows from both resizes: 553 - 200 = 353 wide and 464 - 200 = 264
    // high. Here the list grows by the full 200 each way, from 353 by 177 to 553 by 377.
    w.userResized(553, 464);
    EXPECT_EQ(w.infobaseList.bounds().width, 553);
    EXPECT_EQ(w.infobaseList.bounds().height, 377);
    EXPECT_EQ(w.accountSelector.bounds().width, 409);
    EXPECT_EQ(w.pathPanel.bounds().top, 428);
    EXPECT_EQ(w.pathLine.bounds().width, 553);
    EXPECT_EQ(w.statusLine.bounds().top, 445);
    EXPECT_EQ(w.statusLine.bounds().width, 553);
    EXPECT_EQ(w.reportPanel.bounds().width, 481);
    EXPECT_EQ(w.reportPanel.rows.bounds().height, 325);
    EXPECT_EQ(w.reportPanel.okButton.bounds().top, 369);
    EXPECT_EQ(w.entryPanel.bounds().left, 108);  // the panels that ask stay in the middle
    // Smaller than the first size, so the layout is computed as if the window were still 353 by
    // 264: the list height is 264 - 87 = 177. The entry panel, being centred, moves by half the
    // difference, from 108 back to 8.
    w.userResized(200, 100);
    EXPECT_EQ(w.infobaseList.bounds().width, 353);
    EXPECT_EQ(w.infobaseList.bounds().height, 177);
    EXPECT_EQ(w.reportPanel.rows.bounds().height, 125);
    EXPECT_EQ(w.entryPanel.bounds().left, 8);
}

TEST(WindowPlace, ComesBackFromItsSectionAndIsWrittenOnlyWhenTheUserMovedTheWindow) {
    Machine m;
    m.addAccount("admin", "S-1-5-21-7-500", true);
    // A negative Left is a valid position and must survive the reading.
    m.fileStore.files[kSettingsFile] = "[Window]\r\nLeft=-4\r\nTop=30\r\nWidth=500\r\nHeight=400\r\nMaximized=1\r\n";
    MainWindow& w = m.start();
    EXPECT_EQ(w.placement(), (ui::Placement{-4, 30, 500, 400, true}));
    w.close();
    // The user did not move the window, so closing leaves the file exactly as it was.
    EXPECT_EQ(m.fileStore.files.at(kSettingsFile), "[Window]\r\nLeft=-4\r\nTop=30\r\nWidth=500\r\nHeight=400\r\nMaximized=1\r\n");

    Machine again;
    again.addAccount("admin", "S-1-5-21-7-500", true);
    again.fileStore.files[kSettingsFile] = "[Setup]\r\nPrompt=1\r\n[Window]\r\nLeft=10\r\nWidth=500\r\n";  // half a place is none
    MainWindow& moved = again.start();
    // Top and Height are missing, and the place is taken whole or not at all.
    EXPECT_FALSE(moved.placement());
    moved.userPlaced({100, 50, 600, 420, false});
    moved.close();
    // Left and Width keep their lines and get new values, the keys that were missing follow after
    // them, and the Setup section is left alone.
    EXPECT_EQ(again.fileStore.files.at(kSettingsFile),
              "[Setup]\r\nPrompt=1\r\n[Window]\r\nLeft=100\r\nWidth=600\r\nTop=50\r\nHeight=420\r\nMaximized=0\r\n");
}

TEST(CommandKeys, CtrlAInATextFieldSelectsItsTextAndStartsNothing) {
    Office m;
    m.w().entryPanel.open("Добавление сведений об информационной базе", InfobaseEntry{"Склад", "C:\\1C\\"});
    m.w().entryPanel.titleField.setFocus();
    // Ctrl+A is also the shortcut of Add, so a focused text field has to take it before the menu
    // does.
    m.key('A', true);
    EXPECT_TRUE(m.w().entryPanel.visible());
    EXPECT_EQ(m.w().entryPanel.titleField.text(), "Склад");
    EXPECT_FALSE(m.w().usersPanel.visible());
    EXPECT_TRUE(m.loop.scriptDone());
}

TEST(CommandKeys, WhatCameWhileAnActionRanIsDroppedWhenItEnds) {
    Office m;
    // The count is compared with its value from before the action, since start-up may already have
    // discarded input.
    const int before = m.loop.inputDiscards();
    m.w().infobaseList.userToggle(0);
    // Has to be queued before Ctrl+D, because the delete action waits in the users panel until Esc
    // comes.
    m.loop.then([&] { m.key(ui::key::Escape); });  // the users panel cancelled
    m.key('D', true);
    EXPECT_GT(m.loop.inputDiscards(), before);
    // The Esc meant for the panel must not go on to close the window as well.
    EXPECT_FALSE(m.w().closed());
}

}  // namespace
