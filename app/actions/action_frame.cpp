/*
 * Carries the list actions through their common course: the user ticks accounts on a panel, a step
 * runs for each ticked one, and the entries it reported are shown in a grid. The panel may leave
 * an account out, so accountOfRow, filled when it opens, turns a row back into an account for the
 * handlers and the run. The run makes each account the shown one, and report rows take their
 * account name from there. The report must be reset before the run and shown after it.
 */
#include "action_frame.h"

#include "app/infobases/account_root.h"
#include "app/shell/TfmTilvar.h"
#include "platform/error.h"

namespace tilvar {

namespace {

constexpr const char* kNoUserChosen = "Не выбрано не одного пользователя!";

}  // namespace

ActionFrame::ActionFrame(TfmTilvar& window) : w_(window) {
    TUsersPanel& panel = w_.pnUsers;
    auto guarded = [this](void (ActionFrame::*handler)()) { return w_.guarded([this, handler] { (this->*handler)(); }); };
    panel.btOKUsers.onClick = guarded(&ActionFrame::btOKUsersClick);
    panel.btCancelUsers.onClick = guarded(&ActionFrame::btCancelUsersClick);
    panel.clUsers.onClickCheck = guarded(&ActionFrame::clUsersClickCheck);
    panel.clUsers.onDrawItem = [this](int row, ui::Canvas& canvas, const ui::Rect& rect, bool selected) {
        clUsersDrawItem(row, canvas, rect, selected);
    };
    panel.clUsers.onKeyDown = [this](ui::KeyEvent& event) {
        // The wrapper is made for each key press and called at once, while the reference to the
        // event is still valid.
        w_.guarded([&] { clUsersKeyDown(event); })();
    };
    auto item = [&](const char* name, const char* caption, int key, const char* keyText,
                    void (ActionFrame::*handler)()) {
        ui::MenuItem entry;
        entry.name = name;
        entry.caption = caption;
        entry.shortcut = keyText;
        entry.key = key;
        entry.onClick = guarded(handler);
        return entry;
    };
    panel.pmUsers.items = {
        item("opAllUsers", "Пометка всех", ui::key::F2, "F2", &ActionFrame::opAllUsersClick),
        item("opNoneUsers", "Снятие всех", ui::key::F3, "F3", &ActionFrame::opNoneUsersClick),
        item("opCurUsers", "Пометка текущего", ui::key::F4, "F4", &ActionFrame::opCurUsersClick),
        item("opInvUsers", "Инверсия пометок", ui::key::F5, "F5", &ActionFrame::opInvUsersClick),
        item("opEndUsers", "Пометка до конца", ui::key::F6, "F6", &ActionFrame::opEndUsersClick),
        item("opBeginUsers", "Пометка до начала", ui::key::F7, "F7", &ActionFrame::opBeginUsersClick),
    };
    w_.pnReport.btReport.onClick = guarded(&ActionFrame::btReportClick);
    w_.pnReport.sgReport.setRowCount(1);
    w_.pnReport.sgReport.setCell(0, 0, "Пользователи");
    w_.pnReport.sgReport.setCell(0, 1, "Названия информационных баз");
    w_.pnReport.sgReport.setCell(0, 2, "Пути информационных баз");
}

// ---- Users panel -------------------------------------------------------------

bool ActionFrame::prSelectUsers(const ActionTexts& action) {
    TUsersPanel& panel = w_.pnUsers;
    const int shown = w_.cbUsers.current();
    std::vector<std::string> names;
    panel.accountOfRow.clear();
    for (int account = 0; account < w_.cbUsers.count(); ++account) {
        // With three accounts and the second one shown, accountOfRow becomes 0, 2, so row 1 stands
        // for account 2.
        if (action.mode == UsersMode::OtherAccounts && account == shown) continue;
        names.push_back(w_.cbUsers.rowText(account));
        panel.accountOfRow.push_back(account);
    }
    panel.clUsers.setRows(std::move(names));
    // No account was left out in this mode, so the shown account's number is also its row.
    if (action.mode == UsersMode::AllAccounts && shown >= 0) {
        panel.clUsers.setChecked(shown, true);
        panel.clUsers.setCurrent(shown);
    } else {
        panel.clUsers.setCurrent(panel.clUsers.count() > 0 ? 0 : -1);
    }
    // Clears the last answer; btOKUsersClick alone sets 1, so a panel closed in another way counts
    // as cancelled.
    panel.result = 0;
    panel.lbAction.setText(action.caption);
    panel.bringToFront();
    panel.show();
    panel.clUsers.setFocus();
    w_.services_.loop.waitUntil([&] { return !panel.visible(); });
    w_.setEnabled(true);
    return panel.result == 1;
}

// Asked afresh on each call, because connecting an account can change the answer.
bool ActionFrame::rowReachable(int row) const {
    const int account = w_.pnUsers.accountOfRow.at(static_cast<std::size_t>(row));
    return IsReachable(w_.services_.registry, w_.accounts().at(account), w_.CurrentUser());
}

void ActionFrame::connectRow(int row) { w_.prConnectUser(w_.pnUsers.clUsers.rowText(row), false); }

void ActionFrame::btOKUsersClick() {
    TUsersPanel& panel = w_.pnUsers;
    panel.hide();
    w_.lbBases.setFocus();
    for (int row = 0; row < panel.clUsers.count(); ++row) {
        // One ticked row that is reachable is enough to accept. The other ticked rows are not
        // examined and stay in the run.
        if (panel.clUsers.checked(row) && rowReachable(row)) {
            panel.result = 1;
            return;
        }
    }
    w_.services_.dialogs.message(kNoUserChosen);
}

void ActionFrame::btCancelUsersClick() {
    w_.pnUsers.hide();
    w_.lbBases.setFocus();
}

void ActionFrame::clUsersClickCheck() {
    ui::CheckList& list = w_.pnUsers.clUsers;
    const int row = list.current();
    if (row < 0) return;
    // The box has already changed when this runs. Connecting comes first, as it may bring the
    // account within reach; a new tick is taken back only if that did not help.
    connectRow(row);
    list.repaint();
    if (list.checked(row) && !rowReachable(row)) list.setChecked(row, false);
}

void ActionFrame::clUsersDrawItem(int row, ui::Canvas& canvas, const ui::Rect& rect, bool) {
    canvas.fillBackground(rect);
    const ui::Color normal = canvas.textColor();
    // The colour is changed for this row alone and put back below, so that it does not carry over
    // to later drawing.
    if (!rowReachable(row)) canvas.setTextColor(w_.settings().NoReg);
    canvas.drawLine(rect, w_.pnUsers.clUsers.rowText(row));
    canvas.setTextColor(normal);
}

void ActionFrame::clUsersKeyDown(ui::KeyEvent& event) {
    // Keys pressed with a modifier, like those not listed below, leave the event unconsumed.
    if (event.ctrl || event.alt || event.shift) return;
    switch (event.key) {
        case ui::key::Enter: btOKUsersClick(); break;
        case ui::key::F2: opAllUsersClick(); break;
        case ui::key::F3: opNoneUsersClick(); break;
        case ui::key::F4: opCurUsersClick(); break;
        case ui::key::F5: opInvUsersClick(); break;
        case ui::key::F6: opEndUsersClick(); break;
        case ui::key::F7: opBeginUsersClick(); break;
        default: return;
    }
    event.consumed = true;
}

// Both ends are included, and an empty list gives 0 to -1, which runs no turn. Unreachable rows
// are passed over without an attempt to connect, and ticks already set stay.
void ActionFrame::tickReachable(int from, int to) {
    for (int row = from; row <= to; ++row)
        if (rowReachable(row)) w_.pnUsers.clUsers.setChecked(row, true);
}

void ActionFrame::opAllUsersClick() { tickReachable(0, w_.pnUsers.clUsers.count() - 1); }

void ActionFrame::opNoneUsersClick() {
    for (int row = 0; row < w_.pnUsers.clUsers.count(); ++row) w_.pnUsers.clUsers.setChecked(row, false);
}

void ActionFrame::opCurUsersClick() {
    ui::CheckList& list = w_.pnUsers.clUsers;
    const int row = list.current();
    if (row < 0) return;
    connectRow(row);
    // Refuses only a new tick: a ticked row can be cleared even when its account is out of reach.
    if (!list.checked(row) && !rowReachable(row)) return;
    list.setChecked(row, !list.checked(row));
}

// A ticked row is always cleared, while an unticked one is ticked only if reachable. No account is
// connected here.
void ActionFrame::opInvUsersClick() {
    ui::CheckList& list = w_.pnUsers.clUsers;
    for (int row = 0; row < list.count(); ++row)
        if (list.checked(row) || rowReachable(row)) list.setChecked(row, !list.checked(row));
}

void ActionFrame::opEndUsersClick() {
    const int row = w_.pnUsers.clUsers.current();
    if (row >= 0) tickReachable(row, w_.pnUsers.clUsers.count() - 1);
}

void ActionFrame::opBeginUsersClick() {
    const int row = w_.pnUsers.clUsers.current();
    if (row >= 0) tickReachable(0, row);
}

// ---- The run -------------------------------------------------------------------

bool ActionFrame::prRunForUsers(const std::function<void()>& step, const std::vector<std::string>& remark) {
    const int shown = w_.cbUsers.current();
    w_.setEnabled(false);
    // Enables the window on every way out, also for an exception that the catch below does not
    // handle.
    struct Enable {
        TfmTilvar& window;
        ~Enable() { window.setEnabled(true); }
    } enable{w_};
    const auto showAccount = [&](int account) {
        w_.cbUsers.setCurrent(account);
        w_.cbUsersCloseUp();
    };
    const TUsersPanel& panel = w_.pnUsers;
    try {
        for (int row = 0; row < panel.clUsers.count(); ++row) {
            if (!panel.clUsers.checked(row)) continue;
            // The account must be shown before the step runs, since prAddReportRow reads its name
            // from the selector.
            showAccount(panel.accountOfRow.at(static_cast<std::size_t>(row)));
            step();
        }
    } catch (const platform::PlatformError& error) {
        // What was written stays; the window goes back to what it showed.
        w_.services_.dialogs.error(error.what());
        showAccount(shown);
        return false;
    }
    showAccount(shown);
    // Done after the return to the first account, whose rows are the ones to mark. Paths are
    // compared without regard to letter case.
    if (!remark.empty()) {
        const auto& rules = w_.services_.textRules;
        w_.shown_.markWhere([&](const InfobaseEntry& entry) {
            for (const auto& path : remark)
                if (rules.equalNoCase(path, entry.Path)) return true;
            return false;
        });
        w_.prSetStatus();
    }
    return true;
}

// ---- Report ----------------------------------------------------------------------

void ActionFrame::prResetReport() {
    if (!w_.settings().Report) return;
    ui::Grid& grid = w_.pnReport.sgReport;
    // Shrinking to the heading first drops the rows of the last run; the second call then adds one
    // row for the first entry.
    grid.setRowCount(1);
    grid.setRowCount(2);
    reported_ = 0;
}

void ActionFrame::prAddReportRow(const std::string& title, const std::string& path) {
    if (!w_.settings().Report) return;
    ui::Grid& grid = w_.pnReport.sgReport;
    // Counted, not told by the first title cell: an entry may have an empty title.
    if (reported_ > 0) grid.setRowCount(grid.rowCount() + 1);
    // The first entry fills row 1 of the two rows left by the reset; the second makes it three
    // rows and fills row 2.
    ++reported_;
    const int last = grid.rowCount() - 1;
    const int shown = w_.cbUsers.current();
    grid.setCell(last, 0, shown >= 0 ? w_.cbUsers.rowText(shown) : std::string());
    grid.setCell(last, 1, title);
    grid.setCell(last, 2, path);
}

void ActionFrame::prShowReport(const ActionTexts& action) {
    if (!w_.settings().Report) return;
    TReportPanel& panel = w_.pnReport;
    panel.lbReport.setText(reported_ == 0 ? std::string(action.nothingText)
                                          : ReportSentence(action.donePrefix, static_cast<std::uint64_t>(reported_)));
    panel.bringToFront();
    panel.show();
    // The caller goes no further until the panel is hidden, which btReportClick does.
    w_.services_.loop.waitUntil([&] { return !panel.visible(); });
}

void ActionFrame::btReportClick() { w_.pnReport.hide(); }

}  // namespace tilvar
