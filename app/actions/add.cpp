#include "add.h"

#include "app/actions/list_file.h"
#include "app/actions/transfer.h"

namespace tilvar {

namespace {

constexpr const char* kAddHeading = "Добавление сведений об информационной базе";

// A new entry changes nothing an account already has.
constexpr MergeLimits kAddLimits{.keepTitles = true, .keepPaths = true};

}  // namespace

void addEntry(ActionHost& host, const ActionContext& context) {
    const std::optional<InfobaseEntry> typed = host.askEntry(kAddHeading, host.currentEntry());
    if (!typed) return;
    if (const auto fault = entryFault(*typed, host.accountNames())) {
        context.dialogs.message(*fault);
        return;
    }
    const std::vector<std::string> accounts = host.chooseAccounts(actions::Add);
    if (accounts.empty()) return;

    const Report report = runThenShowAgain(
        host, context, accounts,
        [&](const AccountTarget& account, Report& rows) {
            transferToAccount(account, {*typed}, context.registry, context.rules, kAddLimits, rows);
        },
        {});
    host.showReport(actions::Add, report);
}

}  // namespace tilvar
