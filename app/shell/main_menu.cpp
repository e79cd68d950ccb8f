/*
 * Builds the main menu and the popup menu of the infobase list from three small helpers. Menu bar
 * handlers are wrapped by menuCommand, so they pass through FormClick before their own work; the
 * popup's marking commands are guarded but skip that step. Handlers capture the window by its
 * pointer, so the menus must not outlive it.
 */
#include "TfmTilvar.h"

#include "app/actions/save_action.h"
#include "app/shell/about_window.h"
#include "app/shell/help_window.h"

namespace tilvar {

namespace {

ui::MenuItem command(std::string name, std::string caption, std::function<void()> onClick) {
    ui::MenuItem item;
    item.name = std::move(name);
    item.caption = std::move(caption);
    item.onClick = std::move(onClick);
    // Tests item.onClick and not the parameter, which has been moved from. An item given an empty
    // function is disabled.
    item.enabled = static_cast<bool>(item.onClick);
    return item;
}

// Takes the item by value and returns it, so it can wrap a command() call. The text is what the
// menu displays, while key and ctrl describe the key itself; the two have to be kept in step by
// hand.
ui::MenuItem withShortcut(ui::MenuItem item, std::string text, int key, bool ctrl) {
    item.shortcut = std::move(text);
    item.key = key;
    item.ctrl = ctrl;
    return item;
}

ui::MenuItem submenu(std::string name, std::string caption, std::vector<ui::MenuItem> items) {
    ui::MenuItem item;
    item.name = std::move(name);
    item.caption = std::move(caption);
    item.items = std::move(items);
    return item;
}

}  // namespace

void TfmTilvar::buildMenus() {
    // Every command hides the overlay panels first, which ends any wait.
    auto menuCommand = [this](std::function<void()> handler) -> std::function<void()> {
        // An empty handler is passed on as empty; wrapped in a lambda it would look callable, and
        // command() would enable the item.
        if (!handler) return {};
        return guarded([this, handler = std::move(handler)] {
            FormClick();
            handler();
        });
    };
    menu.items = {
        submenu("opFile", "Файл", {command("opExit", "Выход", menuCommand([this] { opExitClick(); }))}),
        submenu("opAction", "Действия",
                {
                    withShortcut(command("opSave", "Сохранение", menuCommand([this] { save_->opSaveClick(); })), "Ctrl+S",
                                 'S', true),
                    withShortcut(command("opRest", "Восстановление", {}), "Ctrl+R", 'R', true),
                    withShortcut(command("opTake", "Передача", {}), "Ctrl+P", 'P', true),
                    withShortcut(command("opDalete", "Удаление", {}), "Ctrl+D", 'D', true),
                    withShortcut(command("opAdd", "Добавление", {}), "Ctrl+A", 'A', true),
                    withShortcut(command("opEdit", "Изменение", {}), "Ctrl+E", 'E', true),
                }),
        command("opSetp", "Настройка", menuCommand([this] { opSetpClick(); })),
        submenu("opDescription", "Помощь",
                {command("opAbout", "О программе", menuCommand([this] { showAbout(*this, services_); })),
                 command("opHelp", "Справка", menuCommand([this] { showHelp(*this, services_); }))}),
    };
    // F2 to F8 are also matched in the switch of lbBasesKeyDown, so a changed key has to be
    // changed in both places.
    pmMenu.items = {
        withShortcut(command("opAll", "Пометка всех", guarded([this] { opAllClick(); })), "F2", ui::key::F2, false),
        withShortcut(command("opNone", "Снятие всех", guarded([this] { opNoneClick(); })), "F3", ui::key::F3, false),
        withShortcut(command("opCur", "Пометка текущей", guarded([this] { opCurClick(); })), "F4", ui::key::F4, false),
        withShortcut(command("opInv", "Инверсия пометок", guarded([this] { opInvClick(); })), "F5", ui::key::F5, false),
        withShortcut(command("opEnd", "Пометка до конца", guarded([this] { opEndClick(); })), "F6", ui::key::F6, false),
        withShortcut(command("opHome", "Пометка до начала", guarded([this] { opHomeClick(); })), "F7", ui::key::F7, false),
        withShortcut(command("opNoex", "Пометка не существующих", guarded([this] { opNoexClick(); })), "F8", ui::key::F8, false),
    };
}

}  // namespace tilvar
