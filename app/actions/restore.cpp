#include "restore.h"

#include "app/actions/list_file.h"
#include "app/actions/save.h"

namespace tilvar {

void restoreAccount(const AccountTarget& account, const ListSection& section, platform::Registry& registry,
                    const platform::TextRules& rules, MergeLimits limits, Report& report) {
    AccountMerge merge(registry, rules, account, limits);
    for (const auto& entry : section.entries)
        if (!entry.title.empty()) merge.merge(entry.title, entry.path, report);
}

ListFile readListFile(platform::FileStore& store, const std::string& name, const std::vector<std::string>& accountNames,
                      const platform::TextRules& rules) {
    const std::optional<std::string> bytes = store.read(name);
    if (!bytes) throw platform::PlatformError("Файл " + name + " не найден.");
    try {
        return ListFile(*bytes, accountNames, rules);
    } catch (const ListFileRefused& refused) {
        throw platform::PlatformError("Файл " + name + " не является файлом списка, ничего не изменено: " +
                                      refused.what() + ".");
    }
}

void restoreFromFile(ActionHost& host, const ActionContext& context) {
    const std::vector<std::string> accounts = host.chooseAccounts(actions::Restore);
    if (accounts.empty()) return;
    const std::string chosen = context.dialogs.openFile(context.openListDialog);
    if (chosen.empty()) return;
    rememberListFile(context, context.openListDialog, chosen);

    const ListFile file = readListFile(context.fileStore, chosen, host.accountNames(), context.rules);
    const MergeLimits limits{context.settings.keepTitles, context.settings.keepPaths};
    const Report report = runThenShowAgain(
        host, context, accounts,
        [&](const AccountTarget& account, Report& rows) {
            if (const ListSection* section = file.section(account.name))
                restoreAccount(account, *section, context.registry, context.rules, limits, rows);
        },
        {});
    host.showReport(actions::Restore, report);
}

}  // namespace tilvar
