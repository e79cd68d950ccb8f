#include "commands.h"

#include <algorithm>
#include <array>

namespace tilvar {

namespace {

using ui::key::F2, ui::key::F3, ui::key::F4, ui::key::F5, ui::key::F6, ui::key::F7, ui::key::F8;

constexpr std::array kCommands = {
    CommandInfo{Command::Exit, "Выход", "", 0, false},
    CommandInfo{Command::Save, "Сохранение", "Ctrl+S", 'S', true},
    CommandInfo{Command::Restore, "Восстановление", "Ctrl+R", 'R', true},
    CommandInfo{Command::Transfer, "Передача", "Ctrl+P", 'P', true},
    CommandInfo{Command::Delete, "Удаление", "Ctrl+D", 'D', true},
    CommandInfo{Command::Add, "Добавление", "Ctrl+A", 'A', true},
    CommandInfo{Command::Edit, "Изменение", "Ctrl+E", 'E', true},
    CommandInfo{Command::Setup, "Настройка", "", 0, false},
    CommandInfo{Command::About, "О программе", "", 0, false},
    CommandInfo{Command::Help, "Справка", "", 0, false},
    CommandInfo{Command::MarkAll, "Пометка всех", "F2", F2, false},
    CommandInfo{Command::MarkNone, "Снятие всех", "F3", F3, false},
    CommandInfo{Command::MarkCurrent, "Пометка текущей", "F4", F4, false},
    CommandInfo{Command::InvertMarks, "Инверсия пометок", "F5", F5, false},
    CommandInfo{Command::MarkToEnd, "Пометка до конца", "F6", F6, false},
    CommandInfo{Command::MarkToStart, "Пометка до начала", "F7", F7, false},
    CommandInfo{Command::MarkMissing, "Пометка не существующих", "F8", F8, false},
    CommandInfo{Command::TickAll, "Пометка всех", "F2", F2, false},
    CommandInfo{Command::TickNone, "Снятие всех", "F3", F3, false},
    CommandInfo{Command::TickCurrent, "Пометка текущего", "F4", F4, false},
    CommandInfo{Command::InvertTicks, "Инверсия пометок", "F5", F5, false},
    CommandInfo{Command::TickToEnd, "Пометка до конца", "F6", F6, false},
    CommandInfo{Command::TickToStart, "Пометка до начала", "F7", F7, false},
};

}  // namespace

const CommandInfo& commandInfo(Command command) {
    return *std::find_if(kCommands.begin(), kCommands.end(), [&](const CommandInfo& info) { return info.id == command; });
}

const std::vector<Command>& infobaseListCommands() {
    static const std::vector<Command> commands = {Command::MarkAll,     Command::MarkNone,  Command::MarkCurrent,
                                                  Command::InvertMarks, Command::MarkToEnd, Command::MarkToStart,
                                                  Command::MarkMissing};
    return commands;
}

const std::vector<Command>& usersPanelCommands() {
    static const std::vector<Command> commands = {Command::TickAll,     Command::TickNone,  Command::TickCurrent,
                                                  Command::InvertTicks, Command::TickToEnd, Command::TickToStart};
    return commands;
}

std::optional<Command> commandForKey(const std::vector<Command>& scope, const ui::KeyEvent& event) {
    if (event.ctrl || event.alt || event.shift) return std::nullopt;
    for (Command command : scope)
        if (commandInfo(command).key == event.key) return command;
    return std::nullopt;
}

std::optional<Marking> markingOf(Command command) {
    switch (command) {
        case Command::MarkAll: case Command::TickAll: return Marking::All;
        case Command::MarkNone: case Command::TickNone: return Marking::None;
        case Command::MarkCurrent: case Command::TickCurrent: return Marking::Current;
        case Command::InvertMarks: case Command::InvertTicks: return Marking::Invert;
        case Command::MarkToEnd: case Command::TickToEnd: return Marking::ToEnd;
        case Command::MarkToStart: case Command::TickToStart: return Marking::ToStart;
        default: return std::nullopt;
    }
}

ui::MenuItem menuItem(Command command, std::function<void()> handler) {
    const CommandInfo& info = commandInfo(command);
    ui::MenuItem item;
    item.command = static_cast<int>(command);
    item.caption = info.caption;
    item.shortcut = info.shortcut;
    item.key = info.key;
    item.ctrl = info.ctrl;
    item.enabled = static_cast<bool>(handler);
    item.onClick = std::move(handler);
    return item;
}

ui::MenuItem submenu(const char* caption, std::vector<ui::MenuItem> items) {
    ui::MenuItem item;
    item.caption = caption;
    item.items = std::move(items);
    return item;
}

}  // namespace tilvar
