#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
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

private:
    // The hive and the folded names of the path's keys: a key is within a
    // tree when the tree's names begin its own.
    using Id = platform::KeyId;
    struct Change {
        std::string name;
        std::optional<std::string> data;  // none: removed
    };
    // The real key's values, read once: nothing writes to it during the run.
    struct RealValues {
        std::vector<platform::StringValue> values;
        std::vector<std::string> folded;  // each value's folded name
        std::unordered_map<std::string, std::size_t> byName;  // folded name -> position
    };
    // What a key holds for the run: the real values, unless the key was
    // removed (and perhaps made again), with the run's changes over them.
    struct KeyState {
        bool created = false;  // made by the run after a removal, or anew
        bool hidesReal = false;
        std::map<std::string, Change> changes;  // by folded name
        std::optional<RealValues> real;
    };
    class Key;

    Id idOf(platform::Hive hive, const std::string& path) const;
    bool removedByRun(const Id& id) const;
    // Callers hold the lock.
    KeyState& stateOf(platform::Hive hive, const std::string& path, const Id& id);
    std::vector<platform::StringValue> valuesOf(platform::Hive hive, const std::string& path, const Id& id);
    std::optional<std::optional<std::string>> valueOf(platform::Hive hive, const std::string& path, const Id& id,
                                                      const std::string& folded);
    void change(const Id& id, const std::string& name, std::optional<std::string> data);

    platform::Registry& real_;
    const platform::TextRules& rules_;
    std::mutex mutex_;  // keys may be read on several threads at once
    std::map<Id, KeyState> keys_;
    std::vector<Id> removedTrees_;
};

}  // namespace tilvar::cli
