/*
 * Searches a nested menu by command or shortcut and runs the chosen item's handler through the
 * form.
 */
#include "platform/ui/menu.h"

#include "platform/ui/form.h"

namespace ui {

namespace {

// Depth first, a parent before its children; the pointer leads into the vector and may dangle once
// items are added or removed.
MenuItem* findIn(std::vector<MenuItem>& items, const std::function<bool(const MenuItem&)>& match) {
    for (auto& item : items) {
        if (match(item)) return &item;
        if (auto* found = findIn(item.items, match)) return found;
    }
    return nullptr;
}

}  // namespace

MenuItem* Menu::find(int command) {
    return findIn(items, [&](const MenuItem& item) { return item.command == command; });
}

MenuItem* Menu::findShortcut(const KeyEvent& event) {
    if (event.key == 0) return nullptr;
    return findIn(items, [&](const MenuItem& item) {
        // A disabled item is passed over, so a later enabled one with the same key can still
        // match.
        return item.key == event.key && item.ctrl == event.ctrl && !event.alt && !event.shift &&
               item.enabled;
    });
}

void Menu::setEnabled(int command, bool enabled) {
    if (auto* item = find(command)) {
        item->enabled = enabled;
        if (peer) peer->update(Aspect::Enabled, -1);
    }
}

void Menu::choose(Form& form, const MenuItem* item) {
    if (item && item->enabled && item->onClick) form.dispatch(item->onClick);
}

}  // namespace ui
