#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry.h"
#include "platform/text_rules.h"

namespace tilvar::cli {

// A registry for /dry-run: reads go to the real one, changes are held in
// memory and seen by every later read of the run, and nothing is written.
// An action run over it reports exactly what it would do.
class DryRunRegistry : public platform::Registry {
public:
    DryRunRegistry(platform::Registry& real, const platform::TextRules& rules) : real_(real), rules_(rules) {}

    std::unique_ptr<platform::RegistryKey> openForRead(platform::Hive hive, const std::string& path) override;
    std::unique_ptr<platform::WritableKey> openForWrite(platform::Hive hive, const std::string& path) override;
    bool removeTree(platform::Hive hive, const std::string& path) override;

    // What a key would hold: the real values, unless the key was removed
    // (and perhaps made again), with the changes of the run over them.
    struct Change {
        std::string name;
        std::optional<std::string> data;  // none: removed
    };
    struct KeyChanges {
        bool created = false;  // made by the run after a removal, or anew
        bool hidesReal = false;
        std::vector<std::pair<std::string, Change>> values;  // folded name -> change, in the order made
    };

private:
    // The hive and the folded names of the path's keys: a key is within a
    // tree when the tree's names begin its own.
    using Id = std::pair<platform::Hive, std::vector<std::string>>;
    Id idOf(platform::Hive hive, const std::string& path) const;
    bool removedByRun(const Id& id) const;
    std::vector<platform::StringValue> valuesOf(platform::Hive hive, const std::string& path, const Id& id);

    class Key;
    platform::Registry& real_;
    const platform::TextRules& rules_;
    std::map<Id, KeyChanges> keys_;
    std::vector<Id> removedTrees_;
};

}  // namespace tilvar::cli
