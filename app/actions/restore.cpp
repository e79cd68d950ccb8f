#include "restore.h"

#include "app/actions/list_file.h"
#include "app/actions/save.h"

namespace tilvar {

void restoreAccount(const AccountTarget& account, std::string_view listFile, platform::Registry& registry,
                    const platform::TextRules& rules, MergeLimits limits, Report& report) {
    AccountMerge merge(registry, rules, account, limits);
    for (const auto& entry : listFileSection(listFile, account.name))
        if (!entry.path.empty() && !entry.title.empty()) merge.merge(entry.title, entry.path, report);
}

void restoreFromFile(ActionHost& host, const ActionContext& context) {
    const std::vector<std::string> accounts = host.chooseAccounts(actions::Restore);
    if (accounts.empty()) return;
    const std::string chosen = context.dialogs.openFile(context.openListDialog);
    if (chosen.empty()) return;
    rememberListFile(context, context.openListDialog, chosen);

    const MergeLimits limits{context.settings.keepTitles, context.settings.keepPaths};
    const Report report = runThenShowAgain(
        host, context, accounts,
        [&](const AccountTarget& account, Report& rows) {
            const std::optional<std::string> bytes = context.fileStore.read(chosen);
            if (!bytes) throw platform::PlatformError("Файл " + chosen + " не найден.");
            restoreAccount(account, *bytes, context.registry, context.rules, limits, rows);
        },
        {});
    host.showReport(actions::Restore, report);
}

}  // namespace tilvar
