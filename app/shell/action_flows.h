#pragma once
#include "app/shell/action_host.h"

namespace tilvar {

// The actions as the window runs them: each asks what it needs on its
// panels and dialogs, hands it to the action's policy, and shows the
// outcome.

// Save: the marked entries of the shown account, and the entries of every
// chosen account that share a title or a path with them, into a list file
// the user names.
void saveMarked(ActionHost& host, const WindowActionContext& context);
// Restore: the list file the user names merged, section by section, into
// the chosen accounts.
void restoreFromFile(ActionHost& host, const WindowActionContext& context);
// Transfer: the marked entries of the shown account merged into the lists
// of the other accounts the user chooses; the marks are given back after.
void transferMarked(ActionHost& host, const WindowActionContext& context);
// Delete from the menu: the marked entries of the shown account and what
// they name in every chosen account.
void deleteMarked(ActionHost& host, const WindowActionContext& context);
// Delete by the list's Del key: the current entry alone, whatever is
// marked; the marked ones when the list is empty.
void deleteCurrent(ActionHost& host, const WindowActionContext& context);
// Add: one entry typed on the entry panel.
void addTyped(ActionHost& host, const WindowActionContext& context);
// Edit: the current entry's title and path changed on the entry panel.
void editCurrent(ActionHost& host, const WindowActionContext& context);
// Undo: the newest record not yet put back, once the user agrees.
void undoLast(ActionHost& host, const WindowActionContext& context);

}  // namespace tilvar
