/*
 * Records an action's registry changes while it runs and later puts them back. runRecorded gives
 * the action a context with a journal and hands out the folder that finish() returns. undoRecord
 * turns such a record into reverse changes for each pending account, checks their keys, applies
 * them and marks the part done. That done flag also decides which accounts undoQuestion names.
 */
#include "undo.h"

#include "app/undo/record_apply.h"
#include "platform/error.h"
#include "platform/text.h"

namespace tilvar {

namespace {

// The keys an undo may write: the account's 7.7 key and what is below it.
bool within1CKeys(const UndoChange& change, const AccountRoot& root, const platform::TextRules& rules) {
    std::string top = root.key(kInfobaseKeyPrefix);
    // Drops the prefix's closing backslash so that the key itself matches as well as what lies
    // below it. The last test then wants the path to end there or go on with a backslash; without
    // it a sibling key whose name merely starts the same would pass.
    top.pop_back();
    return change.hive == root.hive && change.path.size() >= top.size() &&
           rules.equalNoCase(std::string_view(change.path).substr(0, top.size()), top) &&
           (change.path.size() == top.size() || change.path[top.size()] == '\\');
}

// Reads the bytes as little-endian UTF-16 up to the first null: 0x41 0x04 gives 0x0441. An odd
// last byte is ignored, and the casts to unsigned char keep bytes from 0x80 up from being
// sign-extended over the other half.
std::string textOf(const platform::RawValue& value) {
    std::u16string units;
    for (std::size_t i = 0; i + 1 < value.bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(value.bytes[i]) |
                                                static_cast<unsigned char>(value.bytes[i + 1]) << 8);
        if (unit == u'\0') break;
        units.push_back(unit);
    }
    return platform::fromUtf16(units);
}

}  // namespace

void runRecorded(const ActionContext& context, UndoRecords& records, const ActionTexts& action,
                 const std::string& name, const std::string& listFile,
                 const std::function<void(const ActionContext&)>& run, std::string& folder) {
    UndoJournal journal(records, context.registry, context.rules, name, action.caption, listFile);
    // Points at the local journal, so the run must not keep this context after it returns.
    const ActionContext recorded{context.registry, context.rules, &journal};
    try {
        run(recorded);
    } catch (const platform::PlatformError& error) {
        // Set before the rethrow, so the caller learns the record's folder even when the run
        // failed.
        folder = journal.finish(error.what());
        throw;
    }
    folder = journal.finish({});
}

std::string undoRecordLine(const std::string& folder) { return "Для отмены сохранено: " + folder; }

std::optional<UndoRecord> lastUndoRecord(UndoRecords& records) {
    // The first match wins, so the result is the newest only as long as list() gives the newest
    // first.
    for (auto& record : records.list())
        if (!record.undone()) return record;
    return std::nullopt;
}

std::string undoQuestion(const UndoRecord& record) {
    std::string accounts;
    for (const auto& account : record.accounts)
        if (!account.done) accounts += (accounts.empty() ? "" : ", ") + account.name;
    return "Отменить действие \"" + record.action + "\" от " + record.time + " для пользователей: " + accounts +
           "?\nСведения, измененные после него, будут возвращены к прежнему виду.";
}

void undoRecord(AccountAccess& access, const ActionContext& context, UndoRecords& records, UndoRecord& record,
                bool dryRun, Report& report) {
    std::vector<std::string> pending;
    for (const auto& account : record.accounts)
        if (!account.done) pending.push_back(account.name);
    // Undo keeps no journal of its own: it is not undone in turn.
    const ActionContext direct{context.registry, context.rules};
    runForAccounts(access, direct, pending, [&](const AccountTarget& account, Report& rows) {
        for (auto& part : record.accounts) {
            if (part.done || !context.rules.equalNoCase(part.name, account.name)) continue;
            // The changes must come out in terms of account.root, the root the account is reached
            // by now, since the key check and the titles comparison below both use it.
            const std::vector<UndoChange> changes =
                undoChangesOf(records.readFile(record, part), part.root, account.root);
            // A pass of its own ahead of the applying loop, so a key outside the limits stops this
            // part before any of its changes is written.
            for (const auto& change : changes)
                if (!within1CKeys(change, account.root, context.rules))
                    throw platform::PlatformError("Запись " + record.folder + " называет раздел вне сведений 1С: " +
                                                  change.path);
            const std::string titles = titlesKeyOf(account.root);
            for (const auto& change : changes) {
                if (!dryRun) applyUndoChange(account.registry, change);
                if (!context.rules.equalNoCase(change.path, titles)) continue;
                if (change.kind == RegOperation::Kind::SetValue) {
                    rows.push_back({account.name, textOf(change.value), change.value.name});
                } else if (change.kind == RegOperation::Kind::RemoveValue) {
                    // For a removal the title is looked up by path among the account's entries;
                    // with no match there is no row.
                    for (const auto& entry : account.entries)
                        if (context.rules.equalNoCase(entry.path, change.value.name))
                            rows.push_back({account.name, entry.title, entry.path});
                }
            }
            if (dryRun) continue;
            // Reached only when every change of the part went in, so a throw above leaves it
            // pending. Writing the index after each part keeps finished accounts finished if a
            // later one fails.
            part.done = true;
            records.writeIndex(record);
        }
    }, report);
}

}  // namespace tilvar
