#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/keys.h"
#include "platform/ui/menu.h"

namespace tilvar {

class MainWindow;

// Every command of the main window. Its menus, its context menus and its
// keys are all made from one table (commandTable), whose rows also say
// what each command does.
enum class Command {
    Exit = 1,
    Save, Restore, Transfer, Delete, Add, Edit, Undo,
    Setup, About, Help,
    // The infobase list's marks, and its two keys that are in no menu.
    MarkAll, MarkNone, MarkCurrent, InvertMarks, MarkToEnd, MarkToStart, MarkMissing,
    MarkCurrentAndNext, DeleteCurrent,
    // The users panel's ticks.
    TickAll, TickNone, TickCurrent, InvertTicks, TickToEnd, TickToStart,
    // Keys of the whole window.
    ShowPasswords,
};

// Where a command is offered: the main menu (its shortcut acts anywhere in
// the window), a list's context menu and keys while that list has the
// focus, or a key of the whole window that is in no menu.
enum class Scope { Menu, InfobaseList, UsersPanel, Window };

struct Shortcut {
    int key = 0;  // 0 for none
    bool ctrl = false, alt = false, shift = false;
    const char* text = "";  // as shown beside the caption
};

struct CommandRow {
    Command id;
    // As the menu shows it: "&" before the access key, "..." when the
    // command asks something first; null for a key with no menu item.
    const char* caption;
    Shortcut shortcut;
    Scope scope;
    // The main menu's submenu that holds the item, null for an item of the
    // menu bar itself (or of a context menu).
    const char* submenu;
    void (*handler)(MainWindow&);
};

const std::vector<CommandRow>& commandTable();
const CommandRow& commandRow(Command command);

// The command of the scope whose shortcut the key is, modifiers and all.
std::optional<Command> commandForKey(Scope scope, const ui::KeyEvent& event);

// The menu items of the scope in table order, each running `run` with its
// command; for the main menu, gathered under their submenus.
std::vector<ui::MenuItem> menuItems(Scope scope, const std::function<void(Command)>& run);

}  // namespace tilvar
