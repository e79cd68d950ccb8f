/*
 * Moves whole key trees between hive files, each a small registry, and the main registry. load
 * copies a file's tree under a name and remembers the path in loaded; unload uses that path to
 * write the tree back. Until then, changes to the loaded keys do not reach the file. Refused calls
 * are logged in calls as well.
 */
#include "memory_hive_files.h"

namespace platform::headless {

std::string MemoryHiveFiles::expandVariables(const std::string& text) {
    std::string expanded;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t open = text.find('%', at);
        // Without a second percent sign the rest is copied as it stands. A pair is used up even
        // when its name is unknown: in %x%SystemDrive% only a lone sign is left after %x%, so
        // nothing is replaced.
        const std::size_t close = open == std::string::npos ? open : text.find('%', open + 1);
        if (close == std::string::npos) {
            expanded += text.substr(at);
            break;
        }
        const auto value = variables.find(text.substr(open + 1, close - open - 1));
        // An unknown variable stays as written, as the system leaves it.
        expanded += text.substr(at, open - at) +
                    (value == variables.end() ? text.substr(open, close - open + 1) : value->second);
        at = close + 1;
    }
    return expanded;
}

void MemoryHiveFiles::load(const std::string& name, const std::string& file) {
    calls.push_back("load " + name + " " + file);
    if (const auto refused = refusedLoads.find(file); refused != refusedLoads.end())
        throw PlatformError("Файл \"" + file + "\": " + refused->second);
    const auto found = files.find(file);
    if (found == files.end()) throw PlatformError("Файл \"" + file + "\": не найден");
    // The name may also belong to a plain key that no load made; plantTree would wipe it.
    if (loaded.count(name) || registry_.find(Hive::Users, name))
        throw PlatformError("Раздел \"HKEY_USERS\\" + name + "\" уже существует");
    registry_.plantTree(Hive::Users, name, found->second.tree(Hive::Users, ""));
    loaded[name] = file;
}

void MemoryHiveFiles::unload(const std::string& name) {
    calls.push_back("unload " + name);
    const auto found = loaded.find(name);
    if (found == loaded.end()) throw PlatformError("Раздел \"HKEY_USERS\\" + name + "\" не загружен");
    // Counts down for loaded names only. The hive stays loaded, so the caller can try again.
    if (failingUnloads > 0) {
        --failingUnloads;
        throw PlatformError("Раздел \"HKEY_USERS\\" + name + "\": отказано в доступе");
    }
    if (registry_.openKeysBelow(Hive::Users, name) > 0)
        throw PlatformError("Раздел \"HKEY_USERS\\" + name + "\": открыт");
    // The copy has to be taken before removeKey empties the branch.
    MemoryRegistry written;
    written.plantTree(Hive::Users, "", registry_.tree(Hive::Users, name));
    files[found->second] = std::move(written);
    registry_.removeKey(Hive::Users, name);
    loaded.erase(found);
}

}  // namespace platform::headless
