/*
 * Carries out a click on Save: it asks for users and a file, then writes the matching entries to a
 * replacement file that is committed at the end. The titles and paths marked at the start are the
 * filter; prRunForUsers calls back to mark the hits in the shown list, and prSaveOne writes what
 * is marked there. The window's shown list and user box are thus the state these steps share.
 */
#include "save_action.h"

#include "app/actions/action_frame.h"
#include "app/actions/list_file.h"
#include "app/shell/TfmTilvar.h"

namespace tilvar {

namespace {

constexpr const char* kNothingMarked = "Нет помеченных информационных баз!";

bool containsNoCase(const std::vector<std::string>& values, const std::string& value,
                    const platform::TextRules& rules) {
    for (const auto& v : values)
        if (rules.equalNoCase(v, value)) return true;
    return false;
}

// The folder the dialogs started in, written back as it was read, but for
// a trailing backslash that does not follow a drive colon.
std::string initialDirToStore(std::string folder) {
    // "C:\Bases\" is stored as "C:\Bases", while "C:\" keeps its backslash, since "C:" alone means
    // the current folder of that drive. The size test also keeps a lone "\" and guards the index.
    if (folder.size() > 1 && folder.back() == '\\' && folder[folder.size() - 2] != ':') folder.pop_back();
    return folder;
}

}  // namespace

void SaveAction::opSaveClick() {
    if (w_.shownList().marked() == 0) {
        w_.services_.dialogs.message(kNothingMarked);
        return;
    }
    if (!frame_.prSelectUsers(actions::Save)) return;
    const std::string chosen = w_.services_.dialogs.saveFile(w_.sdSave);
    if (chosen.empty()) return;
    // Stored before the overwrite question, so a refusal there still leaves the new choice
    // remembered.
    rememberChoice(chosen);
    if (w_.services_.files.fileExists(chosen) &&
        !w_.services_.dialogs.question("Файл " + chosen + " существует, перезаписать?"))
        return;

    // The sections go to a file beside the old one, which is replaced only
    // once everything is written: a failure leaves the old file whole.
    const auto file = w_.services_.fileStore.replace(chosen);
    ListFileWriter writer(*file);
    frame_.prResetReport();
    if (!prSaveAll(writer)) return;
    file->commit();
    frame_.prShowReport(actions::Save);
}

void SaveAction::rememberChoice(const std::string& chosen) {
    SettingsFile& settings = w_.settingsFile();
    if (settings.write("Setup", "InitialDir", initialDirToStore(w_.sdSave.initialDir)))
        settings.write("Setup", "FileName", chosen);
}

bool SaveAction::prSaveAll(ListFileWriter& file) {
    std::vector<std::string> titles, paths;
    // Copied out before the run, because the callback changes marks in the same shown list.
    for (const auto& entry : w_.shownList().markedEntries()) {
        titles.push_back(entry.Title);
        paths.push_back(entry.Path);
    }
    if (paths.empty()) {
        w_.services_.dialogs.message(kNothingMarked);
        return true;
    }
    const auto& rules = w_.services_.textRules;
    return frame_.prRunForUsers(
        [&] {
            if (w_.shownList().count() == 0) return;
            // markWhere only adds marks, so a row already marked when the callback runs is saved
            // too.
            w_.shown_.markWhere([&](const InfobaseEntry& entry) {
                return containsNoCase(titles, entry.Title, rules) || containsNoCase(paths, entry.Path, rules);
            });
            prSaveOne(file);
        },
        paths);
}

void SaveAction::prSaveOne(ListFileWriter& file) {
    // The section is named from the user box, so its current row must be the account whose list is
    // shown.
    file.section(w_.cbUsers.rowText(w_.cbUsers.current()));
    for (const auto& entry : w_.shownList().markedEntries()) {
        file.entry(entry.Path, entry.Title);
        frame_.prAddReportRow(entry.Title, entry.Path);
    }
}

}  // namespace tilvar
