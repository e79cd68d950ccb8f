/*
 * Builds the panel on which the user ticks accounts for an action: captions, check list and two
 * buttons at fixed positions. The constructor then gives the list its hint and popup menu.
 */
#include "users_panel.h"

namespace tilvar {

namespace {

const char* const kUsersHint =
    "Список локальных\n"
    "пользователей системы\n"
    "F2 - пометка всех\n"
    "F3 - сброс пометок\n"
    "F4 - пометка текущего\n"
    "F5 - инверсия пометок\n"
    "F6 - пометка до конца\n"
    "F7 - пометка до начала";

}  // namespace

// 10 pixels inside the border, about 256 x 172 in all.
TUsersPanel::TUsersPanel(ui::Form& form, ui::Rect bounds)
    : ui::Panel(form, nullptr, bounds),
      lbAction(form, this, {10, 8, 234, 16}, {}, ui::LabelStyle{.centered = true, .bold = true}),
      lbUsers(form, this, {10, 26, 234, 14}, "Выбор пользователей", ui::LabelStyle{.centered = true}),
      clUsers(form, this, {10, 42, 234, 88}, 16),
      btOKUsers(form, this, {40, 137, 75, 25}, "ОК"),
      btCancelUsers(form, this, {139, 137, 75, 25}, "Отмена") {
    clUsers.setHint(kUsersHint);
    // The list is given the address of a member of the same object, so the panel must stay where
    // it was built.
    clUsers.popupMenu = &pmUsers;
}

}  // namespace tilvar
