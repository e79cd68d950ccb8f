/*
 * Keeps the window's commands in one table and derives both menus and key handling from it.
 * commandForKey turns a key press into a command within a scope, and menuItems builds items that
 * pass their command to the caller's function; commandRow leads from a command back to its row,
 * whose handler acts on the window. The list actions are handed to runAction as functions, while
 * the other handlers call the window or open a dialog directly.
 */
#include "commands.h"

#include <algorithm>

#include "app/shell/about_window.h"
#include "app/shell/action_flows.h"
#include "app/shell/help_window.h"
#include "app/shell/main_window.h"

namespace tilvar {

namespace {

// The fields are positional: key, Ctrl, Alt, Shift, text. Letter keys are given as upper-case
// characters, and the text is only for display, so it must be kept in step with the key by hand.
constexpr Shortcut ctrl(int key, const char* text) { return {key, true, false, false, text}; }
constexpr Shortcut plain(int key, const char* text) { return {key, false, false, false, text}; }

}  // namespace

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid. Handlers are plain function pointers, so their lambdas can capture nothing and must
// reach everything through the window argument.
const std::vector<CommandRow>& commandTable() {
    using ui::key::F1, ui::key::F2, ui::key::F3, ui::key::F4, ui::key::F5, ui::key::F6, ui::key::F7,
        ui::key::F8;
    using W = MainWindow;
    constexpr auto menu = Scope::Menu, list = Scope::InfobaseList, users = Scope::UsersPanel,
                   window = Scope::Window;
    // Rows that name the same submenu are gathered under it by this text, which is also the
    // caption shown.
    constexpr const char* file = "&Файл";
    constexpr const char* actions = "&Действия";
    constexpr const char* help = "&Помощь";
    // Row order is menu order. Empty braces for the shortcut give key 0, meaning none. The same
    // key may stand in several scopes, as F2 to F7 do for the infobase list and the users panel,
    // but within one scope it should appear once, since the first match wins.
    static const std::vector<CommandRow> table = {
        {Command::Exit, "&Выход", {}, menu, file, [](W& w) { w.closeRequest(); }},
        {Command::Save, "&Сохранение...", ctrl('S', "Ctrl+S"), menu, actions, [](W& w) { w.runAction(saveMarked); }},
        {Command::Restore, "&Восстановление...", ctrl('R', "Ctrl+R"), menu, actions,
         [](W& w) { w.runAction(restoreFromFile); }},
        {Command::Transfer, "&Передача...", ctrl('P', "Ctrl+P"), menu, actions,
         [](W& w) { w.runAction(transferMarked); }},
        {Command::Delete, "&Удаление...", ctrl('D', "Ctrl+D"), menu, actions, [](W& w) { w.runAction(deleteMarked); }},
        {Command::Add, "&Добавление...", ctrl('A', "Ctrl+A"), menu, actions, [](W& w) { w.runAction(addTyped); }},
        {Command::Edit, "&Изменение...", ctrl('E', "Ctrl+E"), menu, actions, [](W& w) { w.runAction(editCurrent); }},
        {Command::Undo, "&Отменить последнее действие...", ctrl('Z', "Ctrl+Z"), menu, actions,
         [](W& w) { w.runAction(undoLast); }},
        {Command::Setup, "&Настройка...", {}, menu, nullptr, [](W& w) { w.editSettings(); }},
        {Command::About, "&О программе", {}, menu, help, [](W& w) { showAbout(w, w.services_); }},
        {Command::Help, "&Справка", plain(F1, "F1"), menu, help, [](W& w) { showHelp(w, w.services_); }},

        {Command::MarkAll, "Пометка &всех", plain(F2, "F2"), list, nullptr, [](W& w) { w.markInfobases(Marking::All); }},
        {Command::MarkNone, "&Снятие всех", plain(F3, "F3"), list, nullptr, [](W& w) { w.markInfobases(Marking::None); }},
        {Command::MarkCurrent, "Пометка &текущей", plain(F4, "F4"), list, nullptr, [](W& w) { w.markCurrent(); }},
        {Command::InvertMarks, "&Инверсия пометок", plain(F5, "F5"), list, nullptr,
         [](W& w) { w.markInfobases(Marking::Invert); }},
        {Command::MarkToEnd, "Пометка до &конца", plain(F6, "F6"), list, nullptr,
         [](W& w) { w.markInfobases(Marking::ToEnd); }},
        {Command::MarkToStart, "Пометка до &начала", plain(F7, "F7"), list, nullptr,
         [](W& w) { w.markInfobases(Marking::ToStart); }},
        {Command::MarkMissing, "&Пометка не существующих", plain(F8, "F8"), list, nullptr,
         [](W& w) { w.markMissing(); }},
        {Command::MarkCurrentAndNext, nullptr, plain(ui::key::Enter, "Enter"), list, nullptr,
         [](W& w) { w.markCurrent(); }},
        {Command::DeleteCurrent, nullptr, plain(ui::key::Delete, "Del"), list, nullptr,
         [](W& w) { w.runAction(deleteCurrent); }},

        {Command::TickAll, "Пометка &всех", plain(F2, "F2"), users, nullptr, [](W& w) { w.usersPanel.mark(Marking::All); }},
        {Command::TickNone, "&Снятие всех", plain(F3, "F3"), users, nullptr,
         [](W& w) { w.usersPanel.mark(Marking::None); }},
        {Command::TickCurrent, "Пометка &текущего", plain(F4, "F4"), users, nullptr,
         [](W& w) { w.usersPanel.mark(Marking::Current); }},
        {Command::InvertTicks, "&Инверсия пометок", plain(F5, "F5"), users, nullptr,
         [](W& w) { w.usersPanel.mark(Marking::Invert); }},
        {Command::TickToEnd, "Пометка до &конца", plain(F6, "F6"), users, nullptr,
         [](W& w) { w.usersPanel.mark(Marking::ToEnd); }},
        {Command::TickToStart, "Пометка до &начала", plain(F7, "F7"), users, nullptr,
         [](W& w) { w.usersPanel.mark(Marking::ToStart); }},

        {Command::ShowPasswords, nullptr, {F7, true, true, true, "Ctmy+Kaf+Mhwxm+M9"}, window, nullptr,
         [](W& w) { w.showPasswordList(); }},
    };
    return table;
}

const CommandRow& commandRow(Command command) {
    const auto& table = commandTable();
    // The search result is dereferenced without a test for the end, so each new Command value
    // needs a row in the table.
    return *std::find_if(table.begin(), table.end(), [&](const CommandRow& row) { return row.id == command; });
}

std::optional<Command> commandForKey(Scope scope, const ui::KeyEvent& event) {
    for (const CommandRow& row : commandTable()) {
        const Shortcut& key = row.shortcut;
        // Modifiers must match exactly: Ctrl+Alt+Shift+F7 finds ShowPasswords in the window scope,
        // but not MarkToStart in the list scope, which wants F7 alone. The test against 0 keeps
        // rows without a shortcut, such as Exit, from matching an event whose key is 0.
        if (row.scope == scope && key.key != 0 && key.key == event.key && key.ctrl == event.ctrl &&
            key.alt == event.alt && key.shift == event.shift)
            return row.id;
    }
    return std::nullopt;
}

std::vector<ui::MenuItem> menuItems(Scope scope, const std::function<void(Command)>& run) {
    std::vector<ui::MenuItem> items;
    for (const CommandRow& row : commandTable()) {
        // Rows without a caption work by key alone, so asking for the Window scope gives an empty
        // list.
        if (row.scope != scope || !row.caption) continue;
        ui::MenuItem item;
        item.command = static_cast<int>(row.id);
        item.caption = row.caption;
        item.shortcut = row.shortcut.text;
        // Only the main menu's shortcuts act through the menu; a list's keys
        // reach it through its own key handler.
        if (scope == Scope::Menu) {
            // Only the key and Ctrl are carried over, so a main menu shortcut that used Alt or
            // Shift would lose it here.
            item.key = row.shortcut.key;
            item.ctrl = row.shortcut.ctrl;
        }
        // Both the function and the command are copied into the item, which can therefore outlive
        // this call and its arguments.
        item.onClick = [run, id = row.id] { run(id); };
        if (!row.submenu) {
            items.push_back(std::move(item));
            continue;
        }
        // A submenu takes its place where its first row stands. Exit opens the first, Save the
        // second, Setup goes straight onto the bar as the third item, and About opens the fourth.
        auto holder = std::find_if(items.begin(), items.end(),
                                   [&](const ui::MenuItem& held) { return held.caption == row.submenu; });
        if (holder == items.end()) {
            items.emplace_back().caption = row.submenu;
            // Appending can reallocate the vector and invalidate the iterator, so it is taken
            // afresh from the new end.
            holder = std::prev(items.end());
        }
        holder->items.push_back(std::move(item));
    }
    return items;
}

}  // namespace tilvar
