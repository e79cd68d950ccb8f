/*
 * Runs the window's list actions from the user's choices to the report. Each flow takes entries, a
 * file or typed text from the host and dialogs, and returns before any account list is changed if
 * the user gives up. Delete, restore, transfer, add and edit then go through
 * runRecordedThenReport, which adds undo recording around runThenShowAgain; save and undo call
 * runThenShowAgain directly. Either way the shown list is read again before the report appears.
 */
#include "action_flows.h"

#include "app/actions/add.h"
#include "app/actions/delete.h"
#include "app/actions/edit.h"
#include "app/actions/restore.h"
#include "app/actions/save.h"
#include "app/actions/transfer.h"
#include "app/actions/undo.h"
#include "platform/error.h"

namespace tilvar {

namespace {

constexpr const char* kAddHeading = "Добавление сведений об информационной базе";
constexpr const char* kEditHeading = "Изменение сведений об информационной базе";

// The folder the dialogs started in, written back as it was read, but for
// a trailing backslash that does not follow a drive colon.
std::string folderToStore(std::string folder) {
    // "D:\Lists\" becomes "D:\Lists", but "D:\" stays whole, since "D:" alone would mean the
    // drive's current folder. The size test keeps a lone backslash and guards the index of the
    // character before the last.
    if (folder.size() > 1 && folder.back() == '\\' && folder[folder.size() - 2] != ':') folder.pop_back();
    return folder;
}

// The folder the list dialogs started in and the file chosen, kept in the
// settings file for the next start.
void rememberListFile(const WindowActionContext& context, const ui::FileDialogState& dialog,
                      const std::string& chosen) {
    // The file name is written only when the write of the folder returns true.
    if (context.settingsFile.write("Setup", "InitialDir", folderToStore(dialog.initialDir)))
        context.settingsFile.write("Setup", "FileName", chosen);
}

MergeLimits mergeLimits(const Settings& settings) { return {settings.keepTitles, settings.keepPaths}; }

// A changing action's run, its changes recorded for undo when records are
// kept, after which its report is shown, naming the record.
void runRecordedThenReport(ActionHost& host, const WindowActionContext& context, const ActionTexts& action,
                           const char* name, const std::string& listFile,
                           const std::function<void(const ActionContext&, Report&)>& run,
                           const std::vector<std::string>& markedPaths) {
    // Stays empty when no undo records are kept, and the report is then shown without a record
    // name.
    std::string record;
    const Report report = runThenShowAgain(
        host,
        [&](Report& rows) {
            // The run must make its changes through the context it is handed. With records on,
            // that is the recording one from runRecorded; using context.actions inside a run would
            // bypass it.
            if (!context.undoRecords) return run(context.actions, rows);
            runRecorded(context.actions, *context.undoRecords, action, name, listFile,
                        [&](const ActionContext& recording) { run(recording, rows); }, record);
        },
        markedPaths);
    // Reached only when the run ends normally. An exception passes through runThenShowAgain after
    // the list is refreshed, and no report is shown.
    host.showReport(action, report, record);
}

// Shared by both delete commands, which differ only in how they pick the selection. The selection
// is a fixed list from here on, so marks changed while the panel is up have no effect on what is
// deleted.
void deleteSelected(ActionHost& host, const WindowActionContext& context, const std::vector<InfobaseEntry>& selection) {
    if (selection.empty()) {
        context.dialogs.message(kNothingMarked);
        return;
    }
    const std::vector<std::string> accounts = host.chooseAccounts(actions::Delete);
    if (accounts.empty()) return;
    // Asked last, after the accounts are chosen, and only when the setting calls for it; declining
    // leaves every list as it was.
    if (context.settings.confirmDelete && !context.dialogs.question(deleteQuestion(selection))) return;

    const DeleteWidening widening{context.settings.deleteByTitle, context.settings.deleteByPath};
    // The selected paths are marked again afterwards, so rows that are still in the shown list
    // keep their marks.
    runRecordedThenReport(
        host, context, actions::Delete, "delete", {},
        [&](const ActionContext& recording, Report& rows) {
            deleteEntries(host, recording, accounts, selection, widening, rows);
        },
        pathsOf(selection));
}

}  // namespace

Report runThenShowAgain(ActionHost& host, const std::function<void(Report&)>& run,
                        const std::vector<std::string>& markedPaths) {
    Report report;
    try {
        run(report);
    } catch (...) {
        // A run may fail after it has already changed some accounts, so the list is read again
        // here too before the error goes on. The rows gathered so far are lost with the local
        // report.
        host.showAgain(markedPaths);
        throw;
    }
    host.showAgain(markedPaths);
    return report;
}

void saveMarked(ActionHost& host, const WindowActionContext& context) {
    // Checked early only to spare the user the panel and dialogs; the entries to save are read
    // again further down.
    if (host.markedEntries().empty()) {
        context.dialogs.message(kNothingMarked);
        return;
    }
    const std::vector<std::string> accounts = host.chooseAccounts(actions::Save);
    if (accounts.empty()) return;
    const std::string chosen = context.dialogs.saveFile(context.saveListDialog);
    if (chosen.empty()) return;
    // Remembered before the overwrite question, so the folder and name are kept even if the user
    // then declines.
    rememberListFile(context, context.saveListDialog, chosen);
    // Noted before the replacement is opened, because the answer is needed again for the message
    // when nothing was saved.
    const bool existed = context.files.fileExists(chosen);
    if (existed && !context.dialogs.question("Файл " + chosen + " существует, перезаписать?")) return;

    // The sections go to a file beside the old one, which is replaced only
    // once everything is written: a failure leaves the old file whole.
    const auto file = context.fileStore.replace(chosen);
    const std::vector<InfobaseEntry> marked = host.markedEntries();
    const SaveSelection selection{titlesOf(marked), pathsOf(marked)};
    Report report;
    if (selection.paths.empty()) {
        // The marks went while the dialogs were up.
        context.dialogs.message(kNothingMarked);
    } else {
        // Saving bypasses the recorded run: it gets the plain action context, and the report below
        // is given an empty record name.
        report = runThenShowAgain(
            host, [&](Report& rows) { saveList(host, context.actions, accounts, selection, *file, rows); },
            selection.paths);
    }
    if (doneCount(report) == 0) context.dialogs.message(nothingSavedText(chosen, existed));
    host.showReport(actions::Save, report, {});
}

void restoreFromFile(ActionHost& host, const WindowActionContext& context) {
    // Restore needs no marks, since its entries come from the file; for the same reason no rows
    // are marked after the run.
    const std::vector<std::string> accounts = host.chooseAccounts(actions::Restore);
    if (accounts.empty()) return;
    const std::string chosen = context.dialogs.openFile(context.openListDialog);
    if (chosen.empty()) return;
    // The choice is stored before the file is read, so it is remembered even when reading fails.
    rememberListFile(context, context.openListDialog, chosen);

    // Read whole before the first write: a file that is not a list file changes nothing.
    const ListFile list = readListFile(context.fileStore, chosen, host.accountNames(), context.actions.rules);
    const RestoreOptions options{mergeLimits(context.settings), std::nullopt};
    // This is the one recorded action that passes a list file name on to runRecorded; the others
    // pass an empty one.
    runRecordedThenReport(
        host, context, actions::Restore, "restore", chosen,
        [&](const ActionContext& recording, Report& rows) { restoreList(host, recording, accounts, list, options, rows); },
        {});
}

void transferMarked(ActionHost& host, const WindowActionContext& context) {
    // Taken before the users panel, so marks changed while it is up do not count.
    const std::vector<InfobaseEntry> entries = host.markedEntries();
    if (entries.empty()) {
        context.dialogs.message(kNothingMarked);
        return;
    }
    const std::vector<std::string> accounts = host.chooseAccounts(actions::Transfer);
    if (accounts.empty()) return;

    const MergeLimits limits = mergeLimits(context.settings);
    // The same copy of the entries serves twice: it is what gets merged, and its paths restore the
    // marks in the shown list.
    runRecordedThenReport(
        host, context, actions::Transfer, "transfer", {},
        [&](const ActionContext& recording, Report& rows) {
            transferEntries(host, recording, accounts, entries, limits, rows);
        },
        pathsOf(entries));
}

void deleteMarked(ActionHost& host, const WindowActionContext& context) {
    deleteSelected(host, context, host.markedEntries());
}

void deleteCurrent(ActionHost& host, const WindowActionContext& context) {
    const std::optional<InfobaseEntry> current = host.currentEntry();
    // With the cursor on the third row and the first two marked, only the third is deleted. With
    // no current entry and no marks, deleteSelected gets an empty list and shows its message.
    deleteSelected(host, context, current ? std::vector<InfobaseEntry>{*current} : host.markedEntries());
}

void addTyped(ActionHost& host, const WindowActionContext& context) {
    // The current entry only prefills the panel. Leaving it unchanged counts as giving up, so
    // nothing is added.
    const std::optional<InfobaseEntry> typed = host.askEntry(kAddHeading, host.currentEntry());
    if (!typed) return;
    // Typed text is checked before accounts are asked for. A fault ends the flow with its message
    // instead of reopening the panel.
    if (const auto fault = entryFault(*typed, host.accountNames())) {
        context.dialogs.message(*fault);
        return;
    }
    const std::vector<std::string> accounts = host.chooseAccounts(actions::Add);
    if (accounts.empty()) return;

    runRecordedThenReport(
        host, context, actions::Add, "add", {},
        [&](const ActionContext& recording, Report& rows) { addEntry(host, recording, accounts, *typed, rows); }, {});
}

void editCurrent(ActionHost& host, const WindowActionContext& context) {
    const std::optional<InfobaseEntry> current = host.currentEntry();
    // Without a current entry the command does nothing and shows no message.
    if (!current) return;
    const std::optional<InfobaseEntry> typed = host.askEntry(kEditHeading, current);
    if (!typed) return;
    if (const auto fault = editFault(*current, typed->title, typed->path, host.accountNames())) {
        context.dialogs.message(*fault);
        return;
    }
    const std::vector<std::string> accounts = host.chooseAccounts(actions::Edit);
    if (accounts.empty()) return;
    // The entry the cursor is on once the accounts are chosen.
    const std::optional<InfobaseEntry> from = host.currentEntry();
    if (!from) return;

    // The old title and path come first, then the new ones. All four are passed by position, so
    // swapped pairs would still compile.
    const EditRequest request{from->title, from->path, typed->title, typed->path};
    runRecordedThenReport(
        host, context, actions::Edit, "edit", {},
        [&](const ActionContext& recording, Report& rows) { editEntry(host, recording, accounts, request, rows); }, {});
}

void undoLast(ActionHost& host, const WindowActionContext& context) {
    std::optional<UndoRecord> record;
    // With records off the pointer is null and the record stays empty, which ends the flow just
    // below; past that test the pointer can be dereferenced.
    if (context.undoRecords) record = lastUndoRecord(*context.undoRecords);
    if (!record) {
        context.dialogs.message(kUndoTexts.nothingText);
        return;
    }
    if (!context.dialogs.question(undoQuestion(*record))) return;
    // Undoing is not recorded itself: it runs on the plain action context, and its report carries
    // no record name. No rows are marked afterwards.
    const Report report = runThenShowAgain(
        host, [&](Report& rows) { undoRecord(host, context.actions, *context.undoRecords, *record, false, rows); },
        {});
    host.showReport(kUndoTexts, report, {});
}

}  // namespace tilvar
