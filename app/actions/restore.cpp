#include "restore.h"

namespace tilvar {

void restoreAccount(const AccountTarget& account, const std::vector<InfobaseEntry>& section,
                    const platform::TextRules& rules, MergeLimits limits, Report& report) {
    AccountMerge merge(rules, account, limits);
    for (const auto& entry : section)
        if (!entry.path.empty() && !entry.title.empty()) merge.merge(entry.title, entry.path, report);
}

void restoreList(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
                 const ListFileSections& list, const RestoreOptions& options, Report& report) {
    runForAccounts(access, context, accounts,
                   [&](const AccountTarget& account, Report& rows) {
                       restoreAccount(account, list.section(options.section.value_or(account.name)),
                                      context.rules, options.limits, rows);
                   },
                   report);
}

}  // namespace tilvar
