#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/keys.h"
#include "platform/ui/peer.h"

namespace ui {

class Form;

struct MenuItem {
    int command = 0;       // the program's command id, 0 for none
    std::string caption;   // "Сохранение"; "-" for a separator
    std::string shortcut;  // shown beside the caption, "Ctrl+S"
    int key = 0;           // the shortcut's key, 0 for none
    bool ctrl = false;
    bool enabled = true;
    std::function<void()> onClick;
    std::vector<MenuItem> items;  // a submenu
};

class Menu {
public:
    std::vector<MenuItem> items;
    MenuItem* find(int command);
    // The enabled item whose shortcut the key is, or null.
    MenuItem* findShortcut(const KeyEvent& event);
    void setEnabled(int command, bool enabled);
    // Runs an enabled item's handler as the form's event (null does nothing).
    static void choose(Form& form, const MenuItem* item);
    Peer* peer = nullptr;
};

}  // namespace ui
