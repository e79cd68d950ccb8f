/*
 * Merges a list of entries into each chosen account: runForAccounts supplies the accounts, and
 * transferToAccount feeds the entries through an AccountMerge.
 */
#include "transfer.h"

namespace tilvar {

void transferToAccount(const AccountTarget& account, const std::vector<InfobaseEntry>& entries,
                       const platform::TextRules& rules, MergeLimits limits, Report& report) {
    // One object takes all the entries of an account, and the next account gets a new one, so its
    // state does not carry over.
    AccountMerge merge(rules, account, limits);
    for (const auto& entry : entries) merge.merge(entry.title, entry.path, report);
}

void transferEntries(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
                     const std::vector<InfobaseEntry>& entries, MergeLimits limits, Report& report) {
    runForAccounts(access, context, accounts,
                   [&](const AccountTarget& account, Report& rows) {
                       transferToAccount(account, entries, context.rules, limits, rows);
                   },
                   report);
}

}  // namespace tilvar
