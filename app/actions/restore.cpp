/*
 * Merges the sections of a list file into the lists of the chosen accounts. readListFile comes
 * first and yields a fully checked ListFile, so a bad file fails before an account is touched.
 * restoreList then picks a section for each account, and restoreAccount feeds its pairs to an
 * AccountMerge, which decides what is written, skipped or reported.
 */
#include "restore.h"

namespace tilvar {

void restoreAccount(const AccountTarget& account, const std::vector<InfobaseEntry>& section,
                    const platform::TextRules& rules, MergeLimits limits, Report& report,
                    const platform::TextTable* pathKeys) {
    // One merge serves the whole section: its index carries what earlier pairs wrote, which later
    // pairs rely on.
    AccountMerge merge(rules, account, limits);
    // Keys are matched to entries by index, so a table of another size is ignored and merge makes
    // each key itself.
    const bool keyed = pathKeys && pathKeys->size() == section.size();
    for (std::size_t i = 0; i < section.size(); ++i) {
        const InfobaseEntry& entry = section[i];
        if (entry.title.empty()) continue;
        if (keyed)
            merge.merge(entry.title, entry.path, std::string((*pathKeys)[i]), report);
        else
            merge.merge(entry.title, entry.path, report);
    }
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

namespace {

std::string sectionsNamed(const ListFile& list) {
    if (list.sections().empty()) return "в файле нет ни одного раздела";
    std::string names;
    // Sections A and B give "A", "B" in quotes; a name heading two sections is listed twice.
    for (const auto& section : list.sections())
        names += (names.empty() ? "\"" : ", \"") + section.name + "\"";
    return "в файле разделы " + names;
}

}  // namespace

void restoreList(AccountAccess& access, const ActionContext& context, const std::vector<std::string>& accounts,
                 const ListFile& list, const RestoreOptions& options, Report& report) {
    runForAccounts(access, context, accounts,
                   [&](const AccountTarget& account, Report& rows) {
                       const std::string name = options.section.value_or(account.name);
                       // A section that is there but has no pairs counts as found, so it adds no
                       // row.
                       if (const ListSection* section = list.section(name)) {
                           restoreAccount(account, section->entries, context.rules, options.limits, rows,
                                          &section->pathKeys);
                           return;
                       }
                       rows.push_back({account.name, {}, {},
                                       "нет раздела \"*" + name + "\": " + sectionsNamed(list),
                                       RowOutcome::Skipped});
                   },
                   report);
}

}  // namespace tilvar
