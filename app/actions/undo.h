#pragma once
#include <functional>
#include <string>

#include "app/actions/account_run.h"
#include "app/actions/action_texts.h"
#include "app/undo/undo_records.h"

namespace tilvar {

inline constexpr ActionTexts kUndoTexts{"Отмена", UsersMode::AllAccounts, "Восстановлены сведения ",
                                        "Нечего отменять"};
inline constexpr const char* kUndoMenuItem = "Отменить последнее действие";

// An action's run with its undo journal: every change the run makes is
// recorded ahead of it in a new record named after the action (`name` in
// the folder's name). The record is completed also when the run throws,
// saying so, and the error goes on. `folder` gets the record's folder, and
// stays empty when the run changed nothing.
void runRecorded(const ActionContext& context, UndoRecords& records, const ActionTexts& action,
                 const std::string& name, const std::string& listFile,
                 const std::function<void(const ActionContext&)>& run, std::string& folder);

// The report's last line after a run that left a record.
std::string undoRecordLine(const std::string& folder);

// The record Undo takes when none is named: the newest with a part not yet put back.
std::optional<UndoRecord> lastUndoRecord(UndoRecords& records);

// The question before an undo: the action, its time, its accounts, and
// that entries changed since are put back all the same.
std::string undoQuestion(const UndoRecord& record);

// Undo: each account of the record not yet put back, reached as the
// actions reach it, gets its keys and values back exactly as the run found
// them (an entry changed since is put back all the same: an undo is no
// merge), and is marked done in the record at once; an account that
// cannot be reached keeps its part for a later undo. The rows: the entries
// put back or taken away. Undo itself keeps no journal. A dry run reports
// what it would do and changes nothing. A record naming a key outside the
// account's 1C keys is refused whole (PlatformError).
void undoRecord(AccountAccess& access, const ActionContext& context, UndoRecords& records, UndoRecord& record,
                bool dryRun, Report& report);

}  // namespace tilvar
