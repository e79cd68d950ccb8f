/*
 * Keeps a folder for each run that changed the registry, holding one .reg file per account and an
 * index, so that the changes can be put back. UndoRecords finds, reads, rewrites and prunes these
 * folders, while UndoJournal fills one during a run. A caller names an account with beginAccount
 * and then writes through the registry it returns. Each inverse block arrives in record, which
 * makes the folder, the account's file and the index when they are first needed. At the end finish
 * turns the blocks round, completes the index and applies the limits.
 */
#include "undo_records.h"

#include "app/infobases/titles_key.h"
#include "app/undo/reg_file.h"
#include "platform/error.h"

#include <algorithm>
#include <cstdio>

namespace tilvar {

namespace {

std::string joined(const std::string& folder, const std::string& name) { return folder + "\\" + name; }

// Index values sit on one line and account fields are split at tabs, so a line break or tab inside
// a text would break readIndex. Each becomes one space, so the length stays the same.
std::string oneLine(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\t'; }, ' ');
    return text;
}

// Splits at each tab and keeps empty parts: "a\t\tb" gives "a", "" and "b", and an empty line
// gives one empty part. The count is therefore the number of tabs plus one, which readIndex relies
// on.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        parts.push_back(line.substr(start, tab - start));
    parts.push_back(line.substr(start));
    return parts;
}

// A file name from an account name: no character Windows refuses in one.
std::string fileNameOf(const std::string& account) {
    std::string name;
    for (const char c : account) name.push_back(std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos &&
                                                        static_cast<unsigned char>(c) >= 0x20
                                                    ? c
                                                    : '_');
    return name.empty() ? "_" : name;
}

}  // namespace

// A record without accounts counts as undone too, since all_of is true for an empty range.
bool UndoRecord::undone() const {
    return std::all_of(accounts.begin(), accounts.end(), [](const UndoAccount& account) { return account.done; });
}

std::string UndoRecords::folder() {
    const std::string base = journals_.localDataFolder();
    return base.empty() ? std::string() : joined(base, kUndoFolder);
}

// Reads back what writeIndex wrote. No result means only that the index could not be read: lines
// without "=" and unknown keys are skipped, and missing keys leave the defaults of UndoRecord.
std::optional<UndoRecord> UndoRecords::readIndex(const std::string& folder) {
    const std::optional<std::string> text = files_.read(joined(folder, kUndoIndexFile));
    if (!text) return std::nullopt;
    UndoRecord record;
    record.folder = folder;
    for (std::size_t start = 0; start < text->size();) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        std::string line = text->substr(start, end - start);
        // Without a last line break, end is the text's size, so start moves past it and the loop
        // ends.
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Only the first "=" splits the line, so a value such as a file path may contain more of
        // them.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        if (key == "Action") record.action = value;
        else if (key == "Time") record.time = value;
        else if (key == "List") record.listFile = value;
        else if (key == "Error") record.error = value;
        else if (key == "Finished") record.finished = value == "yes";
        else if (key == "Bytes") record.bytes = std::strtoull(value.c_str(), nullptr, 10);
        else if (key == "Account") {
            const auto parts = fields(value);
            // The order in the file is state, file, root, name, unlike the order in UndoAccount.
            // "done\tuser1.reg\tHKEY_CURRENT_USER\tuser1" gives name "user1", file "user1.reg" and
            // done true. A line with more or fewer than four fields is dropped.
            if (parts.size() == 4) record.accounts.push_back({parts[3], parts[1], parts[2], parts[0] == "done"});
        }
    }
    if (!record.finished) {
        // Stopped half-way: what its files hold so far.
        for (const auto& account : record.accounts)
            if (const auto bytes = files_.read(joined(folder, account.file))) record.bytes += bytes->size();
    }
    return record;
}

// The new bytes go to a ".new" file beside the target, which is touched only by putBack, after
// writing and finishing have succeeded. The && chain stops at the first failure, and the partial
// ".new" file is then removed.
bool UndoRecords::replaceFile(const std::string& path, const std::string& bytes) {
    const std::string next = path + ".new";
    const auto output = files_.create(next);
    if (output && output->write(bytes) && output->finish(0) && files_.putBack(next, path)) return true;
    files_.removeFile(next);
    return false;
}

// The keys and the order of the account fields must match readIndex. Texts that come from outside
// pass through oneLine, so that they cannot add lines or fields.
void UndoRecords::writeIndex(const UndoRecord& record) {
    std::string text = "Action=" + oneLine(record.action) + "\r\nTime=" + record.time + "\r\nList=" +
                       oneLine(record.listFile) + "\r\nFinished=" + (record.finished ? "yes" : "no") +
                       "\r\nError=" + oneLine(record.error) + "\r\nBytes=" + std::to_string(record.bytes) + "\r\n";
    for (const auto& account : record.accounts)
        text += "Account=" + std::string(account.done ? "done" : "pending") + "\t" + account.file + "\t" +
                account.root + "\t" + oneLine(account.name) + "\r\n";
    if (!replaceFile(joined(record.folder, kUndoIndexFile), text))
        throw platform::PlatformError("Не удалось записать файл " + joined(record.folder, kUndoIndexFile));
}

std::vector<UndoRecord> UndoRecords::list() {
    std::vector<UndoRecord> records;
    const std::string top = folder();
    if (top.empty()) return records;
    const auto entries = files_.list(top);
    if (!entries) return records;
    for (const auto& entry : *entries)
        if (entry.folder)
            if (auto record = readIndex(joined(top, entry.name))) records.push_back(std::move(*record));
    // Folder names begin with the time, so the newest sort last.
    std::sort(records.begin(), records.end(),
              [](const UndoRecord& a, const UndoRecord& b) { return a.folder > b.folder; });
    return records;
}

// A backslash marks a full path, which is read as it stands, even outside the undo folder. Any
// other text is a name within that folder.
std::optional<UndoRecord> UndoRecords::find(const std::string& folderOrName) {
    if (folderOrName.find('\\') != std::string::npos) return readIndex(folderOrName);
    const std::string top = folder();
    if (top.empty()) return std::nullopt;
    return readIndex(joined(top, folderOrName));
}

std::string UndoRecords::readFile(const UndoRecord& record, const UndoAccount& account) {
    const std::string path = joined(record.folder, account.file);
    const auto bytes = files_.read(path);
    if (!bytes) throw platform::PlatformError("Не удалось прочитать файл " + path);
    return *bytes;
}

// Removes the files lying directly in the folder, then the folder itself; subfolders are not
// entered.
void UndoRecords::remove(const UndoRecord& record) {
    if (const auto entries = files_.list(record.folder))
        for (const auto& entry : *entries)
            if (!entry.folder) files_.removeFile(joined(record.folder, entry.name));
    files_.removeFolder(record.folder);
}

void UndoRecords::keepWithinLimits() {
    const std::vector<UndoRecord> records = list();
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        total += records[i].bytes;
        // The total also counts records already removed, so once the size is passed all older
        // records go as well. With a limit of 100 and sizes 60, 50 and 10 from the newest on, the
        // totals are 60, 110 and 120, and only the first stays. The test i > 0 is what protects
        // the newest.
        if (i > 0 && (i >= limits_.records || total > limits_.bytes)) remove(records[i]);
    }
}

// The recording registry gets this object as its log, so the inverses come back through record.
// The cast to the private base InverseLog is allowed only inside the class.
UndoJournal::UndoJournal(UndoRecords& records, platform::Registry& registry, const platform::TextRules& rules,
                         std::string actionName, std::string actionTitle, std::string listFile)
    : records_(records), rules_(rules), actionName_(std::move(actionName)),
      recording_(registry, rules, static_cast<InverseLog&>(*this)) {
    record_.action = std::move(actionTitle);
    record_.listFile = std::move(listFile);
}

// Writes nothing to disk. Clearing current_ makes the next record call open a new file with the
// name, root and header set here, so an account without changes gets no file.
platform::Registry& UndoJournal::beginAccount(const std::string& name, const AccountRoot& root,
                                             const std::string& reached) {
    account_ = name;
    accountRoot_ = root;
    std::string prefix = root.prefix;
    // The prefix may end in a backslash for joining paths, but the index and the file name the key
    // without it.
    if (!prefix.empty() && prefix.back() == '\\') prefix.pop_back();
    root_ = regKeyName(root.hive, prefix);
    header_ = {"Учетная запись " + name + ": " + reached};
    current_ = false;
    // What was recorded for the account before does not cover this one.
    recording_.forget();
    return recording_;
}

// Must follow beginAccount, which sets the account root used here and clears what the recorder
// knew before.
void UndoJournal::knowTitles(std::vector<platform::RawValue> values) {
    recording_.knowValues(accountRoot_.hive, titlesKeyOf(accountRoot_), std::move(values));
}

std::string UndoJournal::newFolder() {
    const std::string top = records_.folder();
    if (top.empty()) throw platform::PlatformError("Не найдена папка локальных данных приложений пользователя.");
    const platform::CivilTime now = records_.journals().localTime();
    char stamp[32], shown[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    std::snprintf(shown, sizeof shown, "%04d-%02d-%02d %02d:%02d:%02d", now.year, now.month, now.day, now.hour,
                  now.minute, now.second);
    // Runs within one second are told apart by a number after the time,
    // so that the folders still sort in the order of the runs.
    std::string prefix = stamp;
    const auto taken = [&](const std::string& name) {
        const auto entries = records_.files().list(top);
        return entries && std::any_of(entries->begin(), entries->end(), [&](const auto& entry) {
                   // The hyphen ends the comparison at the whole time part, whatever action
                   // follows it. "20261221-093000-" therefore does not match a folder beginning
                   // "20261221-093000.02-".
                   return entry.name.rfind(name + "-", 0) == 0;
               });
    };
    // The second run within a second gets ".02" and the next ".03". A hyphen sorts before a dot,
    // so the folder without a number stays the oldest of them.
    for (int n = 2; taken(prefix); ++n) {
        char numbered[48];
        std::snprintf(numbered, sizeof numbered, "%s.%02d", stamp, n);
        prefix = numbered;
    }
    const std::string folder = joined(top, prefix + "-" + actionName_);
    // A folder that cannot be made is told by the file that cannot be opened in it.
    records_.files().createFolders(folder);
    record_.time = shown;
    return folder;
}

// On an account's first change this opens its file and lists it in the index before the block is
// appended. Later blocks for the same account go straight to the end of that file.
void UndoJournal::record(const std::string& block) {
    if (!current_) {
        const bool first = record_.folder.empty();
        const std::string folder = first ? newFolder() : record_.folder;
        std::string file = fileNameOf(account_) + ".reg";
        // Windows file names ignore letter case, so the comparison does too. Accounts "A:b" and
        // "a*b" become "A_b.reg" and "a_b-2.reg".
        for (int n = 2; std::any_of(record_.accounts.begin(), record_.accounts.end(),
                                    [&](const UndoAccount& account) { return rules_.equalNoCase(account.file, file); });
             ++n)
            file = fileNameOf(account_) + "-" + std::to_string(n) + ".reg";
        std::vector<std::string> comments = {"Отмена действия \"" + record_.action + "\" от " + record_.time};
        comments.insert(comments.end(), header_.begin(), header_.end());
        AccountFile opened{nullptr, regFileHead(comments), {}};
        try {
            opened.file = records_.journals().openForAppend(joined(folder, file));
            opened.file->append(opened.head);
        } catch (const platform::PlatformError&) {
            // No change was made: no record is left either.
            if (first) records_.files().removeFolder(folder);
            throw;
        }
        // Set only once the file is open and has its head. After a failure on the first change it
        // stays empty, so finish reports no record and a later change starts with a new folder.
        record_.folder = folder;
        record_.accounts.push_back({account_, file, root_, false});
        // Must go together with the line before it: finish matches files_ and record_.accounts by
        // index.
        files_.push_back(std::move(opened));
        // Written at once, so that a run that stops half-way leaves a record.
        records_.writeIndex(record_);
        current_ = true;
    }
    AccountFile& file = files_.back();
    std::string encoded = regFileEncoded(block);
    // The block is kept in memory only after the append succeeded, so finish rewrites just what
    // the file already holds.
    file.file->append(encoded);
    file.blocks.push_back(std::move(encoded));
}

std::string UndoJournal::finish(const std::string& error) {
    if (record_.folder.empty()) return {};
    record_.bytes = 0;
    for (std::size_t i = 0; i < files_.size(); ++i) {
        AccountFile& file = files_[i];
        // Releases the journal's hold on the file before another file is put in its place.
        file.file.reset();
        std::string bytes = file.head;
        // Blocks recorded as 1, 2, 3 follow the head as 3, 2, 1, so applying the file takes back
        // the latest change first.
        for (auto block = file.blocks.rbegin(); block != file.blocks.rend(); ++block) bytes += *block;
        // Both orders consist of the same pieces, so the size holds even if the rewrite fails. The
        // index file itself is not counted.
        record_.bytes += bytes.size();
        // Should the rewrite fail, the file in the order of the changes
        // stays: its blocks put back the same state in any order.
        records_.replaceFile(joined(record_.folder, record_.accounts[i].file), bytes);
    }
    record_.finished = true;
    record_.error = error;
    try {
        records_.writeIndex(record_);
    } catch (const platform::PlatformError&) {
        // The index written at the first change still names every file.
    }
    // Comes after the index is written, because the limits are worked out from the sizes that list
    // reads from disk.
    records_.keepWithinLimits();
    return record_.folder;
}

}  // namespace tilvar
