#include "transfer.h"

namespace tilvar {

void transferToAccount(const AccountTarget& account, const std::vector<InfobaseEntry>& entries,
                       platform::Registry& registry, const platform::TextRules& rules, MergeLimits limits,
                       Report& report) {
    AccountMerge merge(registry, rules, account, limits);
    for (const auto& entry : entries) merge.merge(entry.title, entry.path, report);
}

void transferEntries(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
                     const std::vector<InfobaseEntry>& entries, MergeLimits limits, Report& report) {
    runForAccounts(access, context.registry, context.rules, accounts,
                   [&](const AccountTarget& account, Report& rows) {
                       transferToAccount(account, entries, context.registry, context.rules, limits, rows);
                   },
                   report);
}

}  // namespace tilvar
