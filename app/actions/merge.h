#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/actions/account_run.h"

namespace tilvar {

// Takes away a key made for a value whose write was refused.
void removeKeyMadeFor(platform::Registry& registry, platform::Hive hive, const std::string& key);

// What the merge may change in an account that already has the entry's
// title or path.
struct MergeLimits {
    bool keepTitles = false;  // a path the account has keeps its title
    bool keepPaths = false;   // a title the account has stays at its path
};

// Merges entries into one account's list, the rule Restore, Transfer and
// Add share. Whether an entry is passed over is decided by the list as it
// was loaded for the account; the rest sees what earlier merges wrote.
// The Titles key is not read again: an index of the loaded list's titles
// and paths is kept up to date, and the key is opened once, on the first
// write, so each entry costs the same however long the list.
class AccountMerge {
public:
    AccountMerge(const platform::TextRules& rules, const AccountTarget& account, MergeLimits limits);
    ~AccountMerge();

    // Writes path = title unless the loaded list has both the title and the
    // path (letter case aside, not necessarily in one entry), or the limits
    // keep what the account has. Passed over, it is reported as skipped,
    // naming the entries that kept it out, unless one entry has both. A written entry gets its infobase key when
    // it has none (if its title names one), takes the place of every value carrying exactly this
    // title, and is added to the report. The new value goes in before the
    // old ones go, so a refused change loses no entry, and a key made for
    // a value that could not be written goes again. Throws PlatformError.
    void merge(const std::string& title, const std::string& path, Report& report);
    // The same, with the path's sort key made already.
    void merge(const std::string& title, const std::string& path, std::string pathKey, Report& report);

private:
    // Why the entry is passed over (the account's entries that keep it out),
    // empty when it is not; nothing when the account has it already.
    std::optional<std::string> blockers(const std::string& title, const std::string& titleKey,
                                        const std::string& pathKey) const;
    void openTitles();

    platform::Registry& registry_;
    const platform::TextRules& rules_;
    AccountTarget account_;
    MergeLimits limits_;
    std::string titlesKeyName_;  // the sort key of "Titles", which names no infobase key
    // Sort keys of the loaded titles and paths, to the first entry that has each.
    std::unordered_map<std::string, std::size_t> loadedTitles_, loadedPaths_;

    std::unique_ptr<platform::WritableKey> titles_;
    struct Value {
        std::string name;  // as the key holds it
        std::string title;
    };
    std::unordered_map<std::string, Value> valuesByName_;                  // sort key of the name
    std::unordered_map<std::string, std::vector<std::string>> namesByTitle_;  // exact title -> name keys
};

}  // namespace tilvar
