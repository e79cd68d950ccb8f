/*
 * Builds native menus from a ui::Menu tree and leads a chosen command id back to its model item.
 * append records one entry per item, and an id is the entry's index plus kFirstCommand. Commands
 * of the bar and choices in a popup both end in ui::Menu::choose. The entries point into the
 * model's item vectors, so these must not be reallocated while a native menu is in use.
 */
#include "platform/win32/ui_menu.h"

#include <string>

#include "platform/error.h"
#include "platform/text.h"

namespace platform::win32::peers {

namespace {

// Clear of the dialog command ids (IDOK, IDCANCEL, ...).
constexpr UINT kFirstCommand = 1000;

// The caption's '&' marks its access key, as the system reads it; the
// shortcut is shown at the right.
std::wstring label(const ui::MenuItem& item) {
    std::wstring text = widen(item.caption);
    if (!item.shortcut.empty()) text += L'\t' + widen(item.shortcut);
    return text;
}

}  // namespace

NativeMenu::NativeMenu(ui::Menu& menu, bool bar)
    : menu_(bar ? CreateMenu() : CreatePopupMenu()) {
    if (!menu_) throw PlatformError("CreateMenu failed");
    append(menu_.get(), menu.items);
}

// Goes depth first, so the items of a submenu are recorded before the item that opens it. For File
// (Open, separator, Exit) followed by Help, the entries are Open, separator, Exit, File, Help:
// Open gets id 1000, Exit 1002 and Help 1004. Separators and submenus use up an index too, which
// keeps id and index in step. Positions restart at 0 in each container.
void NativeMenu::append(HMENU container, std::vector<ui::MenuItem>& items) {
    UINT position = 0;
    for (ui::MenuItem& item : items) {
        const UINT state = item.enabled ? MF_ENABLED : MF_GRAYED;
        bool appended;
        if (item.caption == "-") {
            appended = AppendMenuW(container, MF_SEPARATOR, 0, nullptr);
        } else if (!item.items.empty()) {
            // The local owner destroys the submenu if filling or attaching it throws.
            MenuHandle submenu(CreatePopupMenu());
            if (!submenu) throw PlatformError("CreatePopupMenu failed");
            append(submenu.get(), item.items);
            appended = AppendMenuW(container, MF_POPUP | state,
                                   reinterpret_cast<UINT_PTR>(submenu.get()), label(item).c_str());
            if (appended) submenu.release();  // the container owns it now
        } else {
            const UINT id = kFirstCommand + static_cast<UINT>(entries_.size());
            appended = AppendMenuW(container, MF_STRING | state, id, label(item).c_str());
        }
        if (!appended) throw PlatformError("AppendMenuW failed");
        entries_.push_back({&item, container, position++});
    }
}

// Null for an id outside the entries, including the 0 of a popup dismissed without a choice. The
// first test also keeps the unsigned subtraction from wrapping.
ui::MenuItem* NativeMenu::item(UINT id) const {
    if (id < kFirstCommand || id - kFirstCommand >= entries_.size()) return nullptr;
    return entries_[id - kFirstCommand].item;
}

// Works by position because an item that opens a submenu has no command id of its own.
void NativeMenu::refreshEnabled() const {
    for (const Entry& entry : entries_) {
        if (entry.item->caption == "-") continue;
        EnableMenuItem(entry.container, entry.position,
                       MF_BYPOSITION | (entry.item->enabled ? MF_ENABLED : MF_GRAYED));
    }
}

MenuBar::MenuBar(ui::Menu& menu, ui::Form& form, HWND window)
    : model_(menu), form_(form), menu_(menu, true), window_(window) {
    if (!SetMenu(window_, menu_.handle())) throw PlatformError("SetMenu failed");
    // Set last: if SetMenu fails, the destructor does not run, and the model would keep a dangling
    // peer.
    model_.peer = this;
}

MenuBar::~MenuBar() {
    if (model_.peer == this) model_.peer = nullptr;
    // The window would destroy an attached menu; the handle is ours.
    if (IsWindow(window_) && GetMenu(window_) == menu_.handle()) SetMenu(window_, nullptr);
}

void MenuBar::command(UINT id) const { ui::Menu::choose(form_, menu_.item(id)); }

void MenuBar::update(ui::Aspect aspect, int /*index*/) {
    if (aspect != ui::Aspect::Enabled) return;
    menu_.refreshEnabled();
    // Changing an item's state does not repaint the bar by itself.
    DrawMenuBar(window_);
}

void runPopupMenu(ui::Menu& menu, ui::Form& form, HWND window, POINT screenPoint) {
    if (screenPoint.x == -1 && screenPoint.y == -1) {
        RECT rect{};
        GetWindowRect(window, &rect);
        screenPoint = {rect.left + 4, rect.top + 4};
    }
    const NativeMenu popup(menu, false);
    // TPM_RETURNCMD hands back the id as the result and TPM_NONOTIFY keeps the window from being
    // notified, so the choice runs once, below.
    const auto id = static_cast<UINT>(TrackPopupMenu(popup.handle(),
                                                     TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                     screenPoint.x, screenPoint.y, 0, window, nullptr));
    ui::Menu::choose(form, popup.item(id));
}

}  // namespace platform::win32::peers
