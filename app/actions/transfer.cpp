#include "transfer.h"

namespace tilvar {

void transferToAccount(const AccountTarget& account, const std::vector<InfobaseEntry>& entries,
                       platform::Registry& registry, const platform::TextRules& rules, MergeLimits limits,
                       Report& report) {
    AccountMerge merge(registry, rules, account, limits);
    for (const auto& entry : entries) merge.merge(entry.title, entry.path, report);
}

void transferMarked(ActionHost& host, const ActionContext& context) {
    // Taken before the users panel, so marks changed while it is up do not count.
    const std::vector<InfobaseEntry> entries = host.markedEntries();
    if (entries.empty()) {
        context.dialogs.message(kNothingMarked);
        return;
    }
    const std::vector<std::string> accounts = host.chooseAccounts(actions::Transfer);
    if (accounts.empty()) return;

    std::vector<std::string> paths;
    for (const auto& entry : entries) paths.push_back(entry.path);
    const MergeLimits limits{context.settings.keepTitles, context.settings.keepPaths};
    const Report report = runThenShowAgain(
        host, context, accounts,
        [&](const AccountTarget& account, Report& rows) {
            transferToAccount(account, entries, context.registry, context.rules, limits, rows);
        },
        paths);
    host.showReport(actions::Transfer, report);
}

}  // namespace tilvar
