/*
 * Copies a key and everything below it into memory, depth first, reopening each subkey by its full
 * path. A starting key that does not open gives no tree.
 */
#include "platform/registry.h"

namespace platform {

namespace {

KeyTree treeOf(Registry& registry, Hive hive, const std::string& path, RegistryKey& key) {
    // Without a backslash npos + 1 wraps to 0, so the whole path is the name.
    KeyTree tree{path.substr(path.find_last_of('\\') + 1), key.rawValues(), {}};
    for (const auto& name : key.subkeyNames()) {
        const std::string below = path + "\\" + name;
        // A subkey removed since it was listed is simply not there.
        if (const auto subkey = registry.openForRead(hive, below))
            tree.subkeys.push_back(treeOf(registry, hive, below, *subkey));
    }
    return tree;
}

}  // namespace

std::optional<KeyTree> Registry::readTree(Hive hive, const std::string& path) {
    const auto key = openForRead(hive, path);
    if (!key) return std::nullopt;
    return treeOf(*this, hive, path, *key);
}

}  // namespace platform
