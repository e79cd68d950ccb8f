#include "commands.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <unordered_set>

#include "app/accounts/local_accounts.h"
#include "app/actions/account_run.h"
#include "app/actions/add.h"
#include "app/actions/delete.h"
#include "app/actions/edit.h"
#include "app/actions/restore.h"
#include "app/actions/save.h"
#include "app/actions/transfer.h"
#include "app/actions/undo.h"
#include "cli/dry_run_registry.h"
#include "cli/folder_probe.h"
#include "cli/report_format.h"
#include "platform/error.h"

namespace tilvar::cli {

namespace {

// How long a folder of the list may keep its server from answering.
constexpr std::chrono::milliseconds kFolderTimeout{5000};

// Takes the bytes of a list file and drops them: a dry run of Save checks
// every text as the real one does and writes nothing.
class DiscardedFile : public platform::Replacement {
public:
    void write(std::string_view) override {}
    void commit() override {}
};

class CommandRun {
public:
    CommandRun(const Invocation& invocation, CommandSystem& system, const SettingsValues& stored)
        : invocation_(invocation),
          system_(system),
          settings_(readSettings(stored)),
          messages_(system.console),
          currentUser_(system.accounts.currentUserName()),
          accounts_(runningAccountOnly() ? AccountList()
                                         : buildAccountList(system.accounts, system.registry, system.rules,
                                                            system.accounts.currentUserDomain())),
          access_(AccessParts{system.registry, system.rules, system.files, system.processes, system.protection,
                              system.hiveFiles},
                  accounts_, stored, currentUser_, messages_, !runningAccountOnly()) {
        if (invocation.dryRun) dryRun_.emplace(system.registry, system.rules);
    }

    int run() {
        try {
            switch (invocation_.command) {
                case CommandName::List: return list();
                case CommandName::Save: return save();
                case CommandName::Restore: return restore();
                case CommandName::Transfer: return transfer();
                case CommandName::Delete: return remove();
                case CommandName::Add: return add();
                case CommandName::Edit: return change();
                case CommandName::Undo: return undo();
                default: break;
            }
        } catch (const platform::PlatformError& error) {
            printRows();
            messages_.tell(error.what());
            tellRecord();
            return kSystemError;
        }
        return kBadArguments;
    }

private:
    // A list of the running account alone reaches it through its own hive:
    // the machine's accounts, their hives and the privileges to load them
    // are not looked up at all. (A command that writes needs the accounts'
    // names, which a title must not pass for in a list file.)
    bool runningAccountOnly() const {
        return invocation_.users.kind == UserChoice::Kind::Me && invocation_.command == CommandName::List;
    }

    platform::Registry& registry() { return dryRun_ ? static_cast<platform::Registry&>(*dryRun_) : system_.registry; }

    // A name as the account list spells it; "me" is the running account.
    std::string chosenAccount(const std::string& name) const {
        const int index = accounts_.find(name, system_.rules);
        if (index >= 0) return accounts_.at(index).name;
        return system_.rules.equalNoCase(name, "me") ? currentUser_ : name;
    }

    // The accounts /users names.
    std::vector<std::string> chosenAccounts() const {
        switch (invocation_.users.kind) {
            case UserChoice::Kind::Me: return {currentUser_};
            case UserChoice::Kind::Everyone: return accounts_.names();
            case UserChoice::Kind::Named: break;
        }
        std::vector<std::string> names;
        // An account named twice is run once: Save would write its section twice.
        std::unordered_set<std::string> named;
        for (const auto& name : invocation_.users.names) {
            std::string account = chosenAccount(name);
            if (named.insert(system_.rules.sortKey(account)).second) names.push_back(std::move(account));
        }
        return names;
    }

    // What the actions work with: a dry run's registry holds every change.
    ActionContext context() { return {registry(), system_.rules}; }

    // A changing action's policy, its changes recorded for undo (not on a dry run).
    void recorded(const ActionTexts& action, const char* name, const std::string& listFile,
                  const std::function<void(const ActionContext&)>& run) {
        if (invocation_.dryRun || !system_.undoRecords) return run(context());
        runRecorded(context(), *system_.undoRecords, action, name, listFile, run, record_);
    }

    void tellRecord() {
        if (!record_.empty()) messages_.tell(undoRecordLine(record_));
    }

    int list() {
        // Rows go straight into the report's table, each text copied once:
        // a list of 100,000 entries is mostly its texts.
        ReportTable table{{{"account", "Пользователь"}, {"title", "Название"}, {"path", "Путь"}, {"exists", "Папка"}},
                          {}};
        std::vector<std::string> paths;
        // Room for the account's rows, at least doubling: room for just
        // them would move every earlier account's rows once per account.
        const auto makeRoom = [](auto& items, std::size_t more) {
            if (items.capacity() < items.size() + more)
                items.reserve(std::max(items.size() + more, 2 * items.capacity()));
        };
        const AccountStep listAccount = [&](const AccountTarget& account, Report&) {
            makeRoom(table.rows, account.entries.size());
            makeRoom(paths, account.entries.size());
            for (const auto& entry : account.entries) {
                // Not from a brace list, whose cells would be copied again.
                std::vector<Cell>& row = table.rows.emplace_back();
                row.reserve(table.columns.size());
                row.push_back(Cell::of(account.name));
                row.push_back(Cell::of(entry.title));
                row.push_back(Cell::of(entry.path));
                row.push_back(Cell::ofFlag({}));
                paths.push_back(entry.path);
            }
        };
        runForAccounts(access_, context(), chosenAccounts(), listAccount, report_);
        const std::vector<std::optional<bool>> exists = probeFolders(system_.files, paths, kFolderTimeout);
        for (std::size_t i = 0; i < table.rows.size(); ++i) table.rows[i].back().flag = exists[i];
        system_.console.write(platform::Console::Stream::Output, formatReport(table, invocation_.format));
        if (table.rows.empty()) messages_.tell(kNothingFound);
        return exitCode(table.rows.size(), table.rows.size());
    }

    int save() {
        wording_ = &wording::Save;
        const std::unique_ptr<platform::Replacement> file =
            invocation_.dryRun ? std::make_unique<DiscardedFile>() : system_.fileStore.replace(invocation_.file);
        const SaveSelection selection{invocation_.titles, invocation_.paths,
                                      invocation_.titles.empty() && invocation_.paths.empty()};
        const bool existed = system_.files.fileExists(invocation_.file);
        saveList(access_, context(), chosenAccounts(), selection, *file, report_);
        // A dry run writes no file, so it has nothing to say of one.
        const bool toldOfFile = !doneCount(report_) && !invocation_.dryRun;
        return finish(actions::Save, toldOfFile ? nothingSavedText(invocation_.file, existed) : std::string());
    }

    MergeLimits limits() const {
        return {settings_.keepTitles || invocation_.keepTitles, settings_.keepPaths || invocation_.keepPaths};
    }

    int restore() {
        std::vector<std::string> names = accounts_.names();
        if (invocation_.section) names.push_back(*invocation_.section);
        const ListFile file = readListFile(system_.fileStore, invocation_.file, names, system_.rules);
        wording_ = &wording::Restore;
        // With /section every account gets that section as if it were its own.
        recorded(actions::Restore, "restore", invocation_.file, [&](const ActionContext& context) {
            restoreList(access_, context, chosenAccounts(), file, {limits(), invocation_.section}, report_);
        });
        return finish(actions::Restore);
    }

    int transfer() {
        wording_ = &wording::Transfer;
        const std::string from = chosenAccount(invocation_.from);
        std::vector<InfobaseEntry> entries;
        {
            const std::optional<ReachedAccount> reached = access_.reach(from);
            if (!reached) return exitCode();
            entries = readTitles(registry(), system_.rules, reached->root).entries;
        }
        if (!invocation_.titles.empty()) entries = entriesMatching(entries, invocation_.titles, {}, system_.rules);
        std::vector<std::string> accounts;
        for (const auto& account : chosenAccounts())
            if (!system_.rules.equalNoCase(account, from)) accounts.push_back(account);
        if (!entries.empty())
            recorded(actions::Transfer, "transfer", {}, [&](const ActionContext& context) {
                transferEntries(access_, context, accounts, entries, limits(), report_);
            });
        return finish(actions::Transfer);
    }

    int remove() {
        // A title alone names every entry of that title, a path alone every
        // entry at that path; given in pairs they name entries as marked
        // rows do, and the widening options apply.
        wording_ = &wording::Delete;
        std::vector<InfobaseEntry> selection;
        DeleteWidening widening{settings_.deleteByTitle || invocation_.deleteByTitle,
                                settings_.deleteByPath || invocation_.deleteByPath};
        const auto& titles = invocation_.titles;
        const auto& paths = invocation_.paths;
        if (!titles.empty() && !paths.empty()) {
            for (std::size_t i = 0; i < titles.size(); ++i) selection.push_back({titles[i], paths[i]});
        } else if (!titles.empty()) {
            for (const auto& title : titles) selection.push_back({title, {}});
            widening = {true, false};
        } else {
            for (const auto& path : paths) selection.push_back({{}, path});
            widening = {false, true};
        }
        recorded(actions::Delete, "delete", {}, [&](const ActionContext& context) {
            deleteEntries(access_, context, chosenAccounts(), selection, widening, report_);
        });
        return finish(actions::Delete);
    }

    int add() {
        wording_ = &wording::Add;
        const InfobaseEntry entry{invocation_.titles.front(), invocation_.paths.front()};
        if (const auto fault = entryFault(entry, accounts_.names())) return refuseArguments(*fault);
        recorded(actions::Add, "add", {}, [&](const ActionContext& context) {
            addEntry(access_, context, chosenAccounts(), entry, report_);
        });
        return finish(actions::Add);
    }

    int change() {
        wording_ = &wording::Edit;
        // Each account's own entry of that title, at whatever path it has there.
        const EditRequest request{invocation_.titles.front(), std::nullopt, invocation_.newTitle,
                                  invocation_.newPath};
        if (const auto fault = editFault({request.title, {}}, request.newTitle, request.newPath, accounts_.names()))
            return refuseArguments(*fault);
        recorded(actions::Edit, "edit", {}, [&](const ActionContext& context) {
            editEntry(access_, context, chosenAccounts(), request, report_);
        });
        return finish(actions::Edit);
    }

    int undo() {
        if (!system_.undoRecords) throw platform::PlatformError("Записи для отмены не ведутся.");
        UndoRecords& records = *system_.undoRecords;
        if (invocation_.listRecords) {
            ReportTable table{{{"record", "Запись"},
                               {"time", "Время"},
                               {"action", "Действие"},
                               {"accounts", "Пользователи"},
                               {"state", "Состояние"}},
                              {}};
            for (const auto& record : records.list()) {
                std::string accounts;
                for (const auto& account : record.accounts)
                    accounts += (accounts.empty() ? "" : ", ") + account.name + (account.done ? " (отменено)" : "");
                const std::string state = record.undone()        ? "отменено"
                                          : !record.finished     ? "прервано"
                                          : record.error.empty() ? "выполнено"
                                                                 : "ошибка: " + record.error;
                table.rows.push_back({Cell::of(record.folder.substr(record.folder.find_last_of('\\') + 1)),
                                      Cell::of(record.time), Cell::of(record.action), Cell::of(accounts),
                                      Cell::of(state)});
            }
            system_.console.write(platform::Console::Stream::Output, formatReport(table, invocation_.format));
            return table.rows.empty() ? kNothingMatched : kDone;
        }
        std::optional<UndoRecord> record =
            invocation_.file.empty() ? lastUndoRecord(records) : records.find(invocation_.file);
        if (!record) {
            messages_.tell(invocation_.file.empty() ? std::string(kUndoTexts.nothingText)
                                                    : "Запись " + invocation_.file + " не найдена.");
            return kNothingMatched;
        }
        wording_ = &wording::Undo;
        undoRecord(access_, context(), records, *record, invocation_.dryRun, report_);
        return finish(kUndoTexts);
    }

    // Arguments the command cannot carry out as given, with the reason.
    int refuseArguments(const std::string& fault) {
        wording_ = nullptr;
        messages_.tell(fault);
        return kBadArguments;
    }

    // The report of a changing command, then its summary line: the count of
    // entries done, and of those skipped, each row with its reason.
    // A dry run tells each of them as what would be done.
    int finish(const ActionTexts& action, const std::string& nothingDone = {}) {
        const bool dry = invocation_.dryRun;
        const ActionWording& wording = *wording_;
        printRows();
        const std::size_t done = doneCount(report_), skipped = report_.size() - done;
        std::string summary;
        if (done)
            summary = reportSentence(dry ? wording.wouldBePrefix : action.donePrefix, done);
        else if (!nothingDone.empty())
            summary = nothingDone;
        else
            summary = dry ? wording.nothingWouldBe : action.nothingText;
        if (skipped)
            summary += (dry ? "; будет пропущено: " : "; пропущено: ") + std::to_string(skipped) + ", причины в отчете";
        messages_.tell(dry ? "Пробный запуск, ничего не изменено. " + summary : summary);
        tellRecord();
        return exitCode();
    }

    std::string actionCell(const ReportRow& row) const {
        const bool dry = invocation_.dryRun;
        if (row.outcome == RowOutcome::Skipped) return (dry ? "будет пропущена: " : "пропущена: ") + row.note;
        const std::string done = dry ? wording_->wouldBeDone : wording_->done;
        return row.note.empty() ? done : done + ", " + row.note;
    }

    void printRows() {
        if (!wording_) return;
        ReportTable table{
            {{"account", "Пользователь"}, {"title", "Название"}, {"path", "Путь"}, {"action", "Действие"}}, {}};
        for (const auto& row : report_)
            table.rows.push_back(
                {Cell::of(row.account), Cell::of(row.title), Cell::of(row.path), Cell::of(actionCell(row))});
        system_.console.write(platform::Console::Stream::Output, formatReport(table, invocation_.format));
        wording_ = nullptr;
    }

    // Unreachable accounts first, then what was asked for and refused; "nothing
    // to do" only when everything asked for is there already.
    int exitCode() const { return exitCode(doneCount(report_), report_.size()); }
    int exitCode(std::size_t done, std::size_t rows) const {
        if (!access_.unreachable().empty()) return kSomeUnreachable;
        if (done < rows) return kRefused;
        return rows == 0 ? kNothingMatched : kDone;
    }

    const Invocation& invocation_;
    CommandSystem& system_;
    Settings settings_;
    Messages messages_;
    std::string currentUser_;
    AccountList accounts_;
    ConsoleAccess access_;
    std::optional<DryRunRegistry> dryRun_;
    Report report_;
    std::string record_;  // the run's undo record, once it made one
    const ActionWording* wording_ = nullptr;  // how the report's rows are worded, until they are printed
};

}  // namespace

int runCommand(const Invocation& invocation, CommandSystem& system, const SettingsValues& stored) {
    return CommandRun(invocation, system, stored).run();
}

}  // namespace tilvar::cli
