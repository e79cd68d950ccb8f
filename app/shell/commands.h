#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "app/shell/marking.h"
#include "platform/ui/keys.h"
#include "platform/ui/menu.h"

namespace tilvar {

// Every command of the main window: its menu items, its context menus and
// its keys are all made from one table.
enum class Command {
    Exit = 1,
    Save, Restore, Transfer, Delete, Add, Edit,
    Setup, About, Help,
    // The infobase list's marks.
    MarkAll, MarkNone, MarkCurrent, InvertMarks, MarkToEnd, MarkToStart, MarkMissing,
    // The users panel's ticks.
    TickAll, TickNone, TickCurrent, InvertTicks, TickToEnd, TickToStart,
};

struct CommandInfo {
    Command id;
    const char* caption;
    const char* shortcut;  // as shown beside the caption; "" for none
    int key;               // 0 for none
    bool ctrl;
};

const CommandInfo& commandInfo(Command command);

// The commands of each list's context menu, in menu order.
const std::vector<Command>& infobaseListCommands();
const std::vector<Command>& usersPanelCommands();

// The command of the scope whose key was pressed. A list's keys act only
// without Ctrl, Alt or Shift: Ctrl+Alt+Shift+F7, for one, means something
// else.
std::optional<Command> commandForKey(const std::vector<Command>& scope, const ui::KeyEvent& event);

// The marking a list command stands for.
std::optional<Marking> markingOf(Command command);

// A menu item of the command: enabled when it has a handler.
ui::MenuItem menuItem(Command command, std::function<void()> handler);
ui::MenuItem submenu(const char* caption, std::vector<ui::MenuItem> items);

}  // namespace tilvar
