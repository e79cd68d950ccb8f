#include "TfmTilvar.h"

namespace tilvar {

// The marking commands of the infobase list, its keys and the F8 wait.

void TfmTilvar::opAllClick() {
    for (int row = 0; row < lbBases.count(); ++row) lbBases.setChecked(row, true);
    prSetStatus();
}

void TfmTilvar::opNoneClick() {
    for (int row = 0; row < lbBases.count(); ++row) lbBases.setChecked(row, false);
    prSetStatus();
}

void TfmTilvar::opCurClick() {
    const int row = lbBases.current();
    if (row < 0) return;
    lbBases.setChecked(row, !lbBases.checked(row));
    if (row + 1 < lbBases.count()) {
        lbBases.setCurrent(row + 1);
        refreshPathLine();
    }
    prSetStatus();
}

void TfmTilvar::opInvClick() {
    for (int row = 0; row < lbBases.count(); ++row) lbBases.setChecked(row, !lbBases.checked(row));
    prSetStatus();
}

void TfmTilvar::opEndClick() {
    const int current = lbBases.current();
    if (current >= 0)
        for (int row = current; row < lbBases.count(); ++row) lbBases.setChecked(row, true);
    prSetStatus();
}

void TfmTilvar::opHomeClick() {
    for (int row = 0; row <= lbBases.current(); ++row) lbBases.setChecked(row, true);
    prSetStatus();
}

void TfmTilvar::opNoexClick() {
    // Network folders are asked afresh; the window waits for their answers
    // with the wait cursor, and Esc or any command gives up.
    const std::vector<std::string> paths = shown_.BasePaths();
    const int generation = shown_.generation();
    folders_.refresh(paths);
    if (!folders_.answered(paths)) {
        noexWaiting_ = true;
        noexCancelled_ = false;
        setBusy(true);
        struct EndWait {
            TfmTilvar& window;
            ~EndWait() {
                window.noexWaiting_ = false;
                window.setBusy(false);
            }
        } endWait{*this};
        services_.loop.waitUntil([&] { return noexCancelled_ || folders_.answered(paths); });
        if (noexCancelled_ || shown_.generation() != generation) return;
    }
    shown_.markWhere([this](const InfobaseEntry& entry) { return !folders_.exists(entry.Path); });
    prSetStatus();
}

void TfmTilvar::lbBasesKeyDown(ui::KeyEvent& event) {
    // The commands are the plain keys: Ctrl+Alt+Shift+F7, which shows the
    // password list and is passed on, must not also mark rows.
    if (event.ctrl || event.alt || event.shift) return;
    switch (event.key) {
        case ui::key::Enter: opCurClick(); break;
        case ui::key::F2: opAllClick(); break;
        case ui::key::F3: opNoneClick(); break;
        case ui::key::F4: opCurClick(); break;
        case ui::key::F5: opInvClick(); break;
        case ui::key::F6: opEndClick(); break;
        case ui::key::F7: opHomeClick(); break;
        case ui::key::F8: opNoexClick(); break;
        default: return;
    }
    event.consumed = true;
}

}  // namespace tilvar
