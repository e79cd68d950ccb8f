#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/actions/action_context.h"
#include "app/actions/action_texts.h"
#include "app/actions/report.h"
#include "app/infobases/titles_key.h"
#include "app/settings/settings.h"
#include "app/settings/settings_file.h"
#include "app/undo/undo_records.h"
#include "platform/file_store.h"
#include "platform/files.h"
#include "platform/ui/dialogs.h"

namespace tilvar {

// The window's side of an action: what the user marked and chose, and where
// the outcome is shown. The main window implements it.
class ActionHost : public AccountAccess {
public:
    // The names of the machine's accounts the window lists.
    virtual std::vector<std::string> accountNames() const = 0;
    // The shown account's entries as they are now.
    virtual std::vector<InfobaseEntry> markedEntries() const = 0;
    virtual std::optional<InfobaseEntry> currentEntry() const = 0;
    // The users panel for the action: the ticked accounts in the order of
    // the account selector, empty when the user gave up.
    virtual std::vector<std::string> chooseAccounts(const ActionTexts& action) = 0;
    // The entry panel under the heading, its fields filled from the entry
    // (empty without one): the title and path as the user left them, none
    // when the user gave up or changed nothing.
    virtual std::optional<InfobaseEntry> askEntry(const std::string& heading,
                                                  const std::optional<InfobaseEntry>& filled) = 0;
    // After a run: the shown account's list read afresh, its rows of these
    // paths marked (letter case aside).
    virtual void showAgain(const std::vector<std::string>& markedPaths) = 0;
    // The report panel, when reports are on; returns once it is closed.
    // `record` names the run's undo record, empty without one.
    virtual void showReport(const ActionTexts& action, const Report& report, const std::string& record) = 0;
};

// What the window's actions work with: the actions' own context, and the
// dialogs, files and settings the window asks and remembers with.
struct WindowActionContext {
    ActionContext actions;
    platform::Files& files;
    platform::FileStore& fileStore;
    ui::Dialogs& dialogs;
    Settings& settings;
    SettingsFile& settingsFile;
    // The save and open dialogs of list files, kept for the whole run.
    ui::FileDialogState& saveListDialog;
    ui::FileDialogState& openListDialog;
    // Where each run keeps its undo record; none: runs keep none.
    UndoRecords* undoRecords = nullptr;
};

// An action's run over the accounts, after which the window shows its
// account again with the rows of `markedPaths` marked, also when the run
// ends with an error (which then goes on to the caller).
Report runThenShowAgain(ActionHost& host, const std::function<void(Report&)>& run,
                        const std::vector<std::string>& markedPaths);

}  // namespace tilvar
