#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/accounts/account_root.h"
#include "app/undo/account_journal.h"
#include "app/undo/recording_registry.h"
#include "platform/file_tree.h"
#include "platform/journal_files.h"
#include "platform/registry.h"
#include "platform/text_rules.h"

namespace tilvar {

// Records kept: the newest runs up to this many, and up to this size in all,
// whichever is less.
struct UndoLimits {
    std::size_t records = 50;
    std::uint64_t bytes = 100ull * 1024 * 1024;
};
// Under the running user's local application data.
inline constexpr const char* kUndoFolder = "Tilvar\\Undo";
inline constexpr const char* kUndoIndexFile = "index.txt";

// One account's part of a record: its file (the registry editor's format)
// and the key its hive was reached under then, as the file names it.
struct UndoAccount {
    std::string name;
    std::string file;  // name within the record's folder
    std::string root;  // "HKEY_CURRENT_USER", "HKEY_USERS\S-1-5-21-..."
    bool done = false;  // put back by an undo
};

// What a run changed, kept so that it can be put back: a folder of the
// undo folder with a small index beside the accounts' files.
struct UndoRecord {
    std::string folder;  // full path
    std::string action;  // as the menu names it
    std::string time;    // "2026-12-21 09:30:00", local time
    std::string listFile;
    std::string error;  // the run's error, empty when it ended well
    bool finished = false;  // false: the run stopped before it could say how it ended
    std::uint64_t bytes = 0;
    std::vector<UndoAccount> accounts;

    bool undone() const;  // every account's part put back
};

// The records of the running user, and the files they are kept in.
class UndoRecords {
public:
    UndoRecords(platform::FileTree& files, platform::JournalFiles& journals, UndoLimits limits = {})
        : files_(files), journals_(journals), limits_(limits) {}

    // Empty when the system names no local application data folder.
    std::string folder();
    // Newest first; folders without a readable index are left out.
    std::vector<UndoRecord> list();
    // The record in this folder, or the one whose folder has this name.
    std::optional<UndoRecord> find(const std::string& folderOrName);
    // The index written anew, whole or not at all. Throws PlatformError.
    void writeIndex(const UndoRecord& record);
    // The file replaced whole, or left as it was: false then.
    bool replaceFile(const std::string& path, const std::string& bytes);
    // The file of an account's part; throws PlatformError when unreadable.
    std::string readFile(const UndoRecord& record, const UndoAccount& account);
    // Old records removed until the limits hold; the newest stays whatever its size.
    void keepWithinLimits();

    platform::FileTree& files() { return files_; }
    platform::JournalFiles& journals() { return journals_; }

private:
    std::optional<UndoRecord> readIndex(const std::string& folder);
    void remove(const UndoRecord& record);

    platform::FileTree& files_;
    platform::JournalFiles& journals_;
    UndoLimits limits_;
};

// One run's undo record as it is written: every change the run makes goes
// through registry(), whose inverse is in the account's file before the
// change is made. The folder and the files are made at the first change,
// so a run that changes nothing leaves no record.
class UndoJournal : public AccountJournal, private InverseLog {
public:
    UndoJournal(UndoRecords& records, platform::Registry& registry, const platform::TextRules& rules,
                std::string actionName, std::string actionTitle, std::string listFile = {});
    UndoJournal(const UndoJournal&) = delete;
    UndoJournal& operator=(const UndoJournal&) = delete;

    platform::Registry& registry() { return recording_; }  // the same for the whole run
    // The run goes on to this account; `reached` says how, for the file's header.
    platform::Registry& beginAccount(const std::string& name, const AccountRoot& root,
                                     const std::string& reached) override;
    void knowTitles(std::vector<platform::RawValue> values) override;
    // The run is over: each account's file is rewritten with its blocks in
    // reverse order of the changes, the index completed and old records
    // dropped. The record's folder; empty when nothing was changed.
    std::string finish(const std::string& error);

private:
    struct AccountFile {
        std::unique_ptr<platform::JournalFile> file;
        std::string head;                 // encoded
        std::vector<std::string> blocks;  // encoded, in the order of the changes
    };

    void record(const std::string& block) override;
    // The record's folder, made; its time noted.
    std::string newFolder();

    UndoRecords& records_;
    const platform::TextRules& rules_;
    std::string actionName_;
    UndoRecord record_;
    RecordingRegistry recording_;
    std::vector<std::string> header_;  // of the current account's file
    std::vector<AccountFile> files_;   // parallel to record_.accounts
    bool current_ = false;             // the current account has its file
    std::string account_;
    AccountRoot accountRoot_;
    std::string root_;
};

}  // namespace tilvar
