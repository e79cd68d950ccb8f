#pragma once
#include <windows.h>

#include <vector>

#include "platform/ui/form.h"
#include "platform/ui/menu.h"
#include "platform/ui/peer.h"
#include "platform/win32/ui_handles.h"

namespace platform::win32::peers {

// A native menu built from a ui::Menu, each item a command id. The menu's
// shape is fixed once built; only the enabled states change later.
class NativeMenu {
public:
    NativeMenu(ui::Menu& menu, bool bar);
    HMENU handle() const { return menu_.get(); }
    // The item of a command id, or null.
    ui::MenuItem* item(UINT id) const;
    void refreshEnabled() const;

private:
    struct Entry {
        ui::MenuItem* item;
        HMENU container;
        UINT position;
    };
    void append(HMENU container, std::vector<ui::MenuItem>& items);

    MenuHandle menu_;
    std::vector<Entry> entries_;
};

// The menu bar of a form window, mirroring the model's enabled states. It is
// freed before its window goes, which would otherwise destroy the menu too.
class MenuBar final : public ui::Peer {
public:
    MenuBar(ui::Menu& menu, ui::Form& form, HWND window);
    ~MenuBar() override;
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    // A WM_COMMAND from the bar.
    void command(UINT id) const;
    void update(ui::Aspect aspect, int index) override;

private:
    ui::Menu& model_;
    ui::Form& form_;
    NativeMenu menu_;
    HWND window_;
};

// Shows the menu at a screen point and runs the chosen item; a point of
// (-1, -1), from the keyboard, means under the window's top left corner.
void runPopupMenu(ui::Menu& menu, ui::Form& form, HWND window, POINT screenPoint);

}  // namespace platform::win32::peers
