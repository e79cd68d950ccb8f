/*
 * Shows a list of accounts to tick and keeps the answer for its owner. open() builds the rows
 * together with a map from row to account position, and later steps go through that map to ask
 * whether an account is reachable or to connect it. The owner must set both callbacks beforehand,
 * as calling an empty std::function throws. Accepting or cancelling hides the panel, after which
 * accepted() and tickedAccounts() give the outcome.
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

constexpr const char* kNoUserChosen = "Не выбрано не одного пользователя!";

}  // namespace

// 10 pixels inside the border, about 256 x 172 in all.
UsersPanel::UsersPanel(ui::Form& form, ui::Rect bounds, ui::Dialogs& dialogs)
    : ui::Panel(form, nullptr, bounds),
      actionCaption(form, this, {10, 8, 234, 16}, {}, ui::LabelStyle{.centered = true, .bold = true}),
      caption(form, this, {10, 26, 234, 14}, "Выбор пользователей", ui::LabelStyle{.centered = true}),
      accountList(form, this, {10, 42, 234, 88}, 16),
      okButton(form, this, {40, 137, 75, 25}, "ОК"),
      cancelButton(form, this, {139, 137, 75, 25}, "Отмена"),
      dialogs_(dialogs) {
    accountList.setHint(kUsersHint);
    accountList.popupMenu = &contextMenu;
    okButton.onClick = [this] { accept(); };
    cancelButton.onClick = [this] { hide(); };
    accountList.onClickCheck = [this] { tickChanged(); };
    accountList.onDrawItem = [this](int row, ui::Canvas& canvas, const ui::Rect& rect, bool) {
        drawRow(row, canvas, rect);
    };
}

void UsersPanel::open(const ActionTexts& action, const std::vector<std::string>& accounts, int shown) {
    std::vector<std::string> rows;
    accountOfRow_.clear();
    for (int account = 0; account < static_cast<int>(accounts.size()); ++account) {
        // Leaving out the shown account makes rows and positions differ: of three accounts with
        // shown = 1, rows 0 and 1 stand for accounts 0 and 2.
        if (action.mode == UsersMode::OtherAccounts && account == shown) continue;
        rows.push_back(accounts[static_cast<std::size_t>(account)]);
        accountOfRow_.push_back(account);
    }
    accountList.setRows(std::move(rows));
    // In this mode no account is left out, so the position `shown` is also its row number.
    if (action.mode == UsersMode::AllAccounts && shown >= 0) {
        accountList.setChecked(shown, true);
        accountList.setCurrent(shown);
    } else {
        accountList.setCurrent(accountList.count() > 0 ? 0 : -1);
    }
    accepted_ = false;
    actionCaption.setText(action.caption);
    bringToFront();
    show();
    accountList.setFocus();
}

// Reachability is asked again here, so a tick on an unreachable row, such as the one open() may
// set, does not count.
std::vector<int> UsersPanel::tickedAccounts() const {
    std::vector<int> ticked;
    for (int row = 0; row < accountList.count(); ++row)
        if (accountList.checked(row) && rowReachable(row)) ticked.push_back(accountOfRow_[static_cast<std::size_t>(row)]);
    return ticked;
}

void UsersPanel::accept() {
    hide();
    // The panel is already hidden here, so an empty choice ends it unaccepted, with the message
    // shown afterwards.
    accepted_ = !tickedAccounts().empty();
    if (!accepted_) dialogs_.message(kNoUserChosen);
}

void UsersPanel::mark(Marking marking) {
    // Turning the current row's tick on reaches its account first.
    const int row = accountList.current();
    // Must come before applyMarking, whose reachability test would otherwise see the account as
    // not yet connected.
    if (marking == Marking::Current && row >= 0) connectRow(row);
    applyMarking(accountList, marking, [this](int r) { return rowReachable(r); });
}

void UsersPanel::tickChanged() {
    const int row = accountList.current();
    if (row < 0) return;
    // Connects whichever way the tick went. The repaint follows because the row's colour depends
    // on reachability, and a tick whose account stayed out of reach is then taken back.
    connectRow(row);
    accountList.repaint();
    if (accountList.checked(row) && !rowReachable(row)) accountList.setChecked(row, false);
}

void UsersPanel::drawRow(int row, ui::Canvas& canvas, const ui::Rect& rect) {
    ui::drawRow(canvas, rect, accountList.rowText(row),
                rowReachable(row) ? std::nullopt : std::optional<ui::Color>(unreachableColor));
}

}  // namespace tilvar
