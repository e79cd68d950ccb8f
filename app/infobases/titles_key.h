#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/accounts/account_root.h"
#include "platform/registry.h"
#include "platform/text_rules.h"
#include "platform/text_table.h"

namespace tilvar {

// The list of 7.7 infobases of an account, and the key of each infobase
// beside it, named by its title.
inline constexpr const char* kTitlesKey = "Software\\1C\\1Cv7\\7.7\\Titles";
inline constexpr const char* kInfobaseKeyPrefix = "Software\\1C\\1Cv7\\7.7\\";

inline std::string titlesKeyOf(const AccountRoot& root) { return root.key(kTitlesKey); }

// The longest name a registry key can have, in UTF-16 units.
inline constexpr std::size_t kKeyNameLimit = 255;

// The key named by an infobase's title, beside the Titles key. None for a
// title that would name another key: an empty one (the 7.7 key itself),
// Titles in any letter case, and one holding a backslash (a key further
// down, or the Titles key again as "Titles\"); none either for a title
// longer than a key name can be, whose entry is a value alone.
std::optional<std::string> infobaseKeyOf(const AccountRoot& root, const std::string& title,
                                         const platform::TextRules& rules);
// The same for a caller that knows already whether the title is Titles in
// some letter case (from sort keys it holds), so asks the system nothing.
std::optional<std::string> infobaseKeyOf(const AccountRoot& root, const std::string& title, bool namesTitlesKey);

// A title too long to name an infobase key.
bool titleTooLongForKey(const std::string& title);

struct InfobaseEntry {
    std::string title;  // the value's data
    std::string path;   // the value's name
};

struct TitlesRead {
    std::vector<InfobaseEntry> entries;  // sorted by title, letter case aside
    platform::TextTable titleKeys;       // the sort key of each entry's title, in the same order
    std::vector<std::string> errors;     // the platform's words for values that could not be read
    // Every value as stored, in the key's order, when asked for (with the
    // same pass over the key): what an undo journal needs to know of it.
    std::vector<platform::RawValue> raw;
};

// Entries held compactly: row i is titles[i] at paths[i].
struct InfobaseTable {
    platform::TextTable titles;
    platform::TextTable paths;
};

struct TitleTableRead {
    InfobaseTable entries;            // sorted as readTitles sorts them
    std::vector<std::string> errors;  // as readTitles gives them
};

// The account's Titles key, sorted for display. A missing key (or a hive
// that is not loaded) reads as an empty list; a key that cannot be opened
// or read otherwise throws PlatformError, as an empty list would pass for
// the account's. A value that is not a string is left out and named in
// `errors`, so rows and paths stay parallel.
// A large key is read by several threads, as many as its size and the
// machine's processors call for unless `threads` says how many.
TitlesRead readTitles(platform::Registry& registry, const platform::TextRules& rules,
                      const std::optional<AccountRoot>& root, unsigned threads = 0, bool keepRaw = false);
// The same list held compactly, for a list shown whole: no text is a
// string of its own at any time of the read.
TitleTableRead readTitleTable(platform::Registry& registry, const platform::TextRules& rules,
                              const std::optional<AccountRoot>& root, unsigned threads = 0);

}  // namespace tilvar
