#include "restore.h"

namespace tilvar {

void restoreAccount(const AccountTarget& account, const std::vector<InfobaseEntry>& section,
                    platform::Registry& registry, const platform::TextRules& rules, MergeLimits limits,
                    Report& report) {
    AccountMerge merge(registry, rules, account, limits);
    for (const auto& entry : section)
        if (!entry.path.empty() && !entry.title.empty()) merge.merge(entry.title, entry.path, report);
}

void restoreList(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
                 const ListFileSections& list, const RestoreOptions& options, Report& report) {
    runForAccounts(access, context.registry, context.rules, accounts,
                   [&](const AccountTarget& account, Report& rows) {
                       restoreAccount(account, list.section(options.section.value_or(account.name)),
                                      context.registry, context.rules, options.limits, rows);
                   },
                   report);
}

}  // namespace tilvar
