#include "save.h"

namespace tilvar {

namespace {

// The folder the dialogs started in, written back as it was read, but for
// a trailing backslash that does not follow a drive colon.
std::string folderToStore(std::string folder) {
    if (folder.size() > 1 && folder.back() == '\\' && folder[folder.size() - 2] != ':') folder.pop_back();
    return folder;
}

}  // namespace

void rememberListFile(const ActionContext& context, const ui::FileDialogState& dialog, const std::string& chosen) {
    if (context.settingsFile.write("Setup", "InitialDir", folderToStore(dialog.initialDir)))
        context.settingsFile.write("Setup", "FileName", chosen);
}

void saveAccount(const AccountTarget& account, const std::vector<std::string>& titles,
                 const std::vector<std::string>& paths, const platform::TextRules& rules, ListFileWriter& file,
                 Report& report) {
    const std::vector<InfobaseEntry> saved = entriesMatching(account.entries, titles, paths, rules);
    if (account.entries.empty()) return;
    file.section(account.name);
    for (const auto& entry : saved) {
        file.entry(entry.path, entry.title);
        report.push_back({account.name, entry.title, entry.path});
    }
}

void saveMarked(ActionHost& host, const ActionContext& context) {
    if (host.markedEntries().empty()) {
        context.dialogs.message(kNothingMarked);
        return;
    }
    const std::vector<std::string> accounts = host.chooseAccounts(actions::Save);
    if (accounts.empty()) return;
    const std::string chosen = context.dialogs.saveFile(context.saveListDialog);
    if (chosen.empty()) return;
    rememberListFile(context, context.saveListDialog, chosen);
    if (context.files.fileExists(chosen) &&
        !context.dialogs.question("Файл " + chosen + " существует, перезаписать?"))
        return;

    // The sections go to a file beside the old one, which is replaced only
    // once everything is written: a failure leaves the old file whole.
    const auto file = context.fileStore.replace(chosen);
    ListFileWriter writer(*file);
    Report report;
    std::vector<std::string> titles, paths;
    for (const auto& entry : host.markedEntries()) {
        titles.push_back(entry.title);
        paths.push_back(entry.path);
    }
    if (paths.empty()) {
        // The marks went while the dialogs were up: the file stays empty.
        context.dialogs.message(kNothingMarked);
    } else {
        report = runThenShowAgain(
            host, context, accounts,
            [&](const AccountTarget& account, Report& rows) {
                saveAccount(account, titles, paths, context.rules, writer, rows);
            },
            paths);
    }
    file->commit();
    host.showReport(actions::Save, report);
}

}  // namespace tilvar
