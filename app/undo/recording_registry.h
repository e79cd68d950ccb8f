#pragma once
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry.h"
#include "platform/text_rules.h"

namespace tilvar {

// Where the inverse of each change goes before the change is made. A
// failure throws PlatformError, and the change is then not made.
class InverseLog {
public:
    virtual ~InverseLog() = default;
    virtual void record(const std::string& block) = 0;
};

// A registry that writes, ahead of every change, a block of the registry
// editor's format that puts back what the change alters, then makes the
// change. Each block holds the state a place had before the run first
// touched it (a value's old data, or its absence; a key's absence; a key
// tree whole), and a place already covered by a block is not recorded
// again; so the blocks never contradict each other, and applied in any
// order, also when the run stopped half-way, they give back the registry
// as the run found it.
class RecordingRegistry : public platform::Registry {
public:
    RecordingRegistry(platform::Registry& inner, const platform::TextRules& rules, InverseLog& log)
        : inner_(inner), rules_(rules), log_(log) {}

    std::unique_ptr<platform::RegistryKey> openForRead(platform::Hive hive, const std::string& path) override {
        return inner_.openForRead(hive, path);
    }
    std::unique_ptr<platform::WritableKey> openForWrite(platform::Hive hive, const std::string& path) override;
    bool removeTree(platform::Hive hive, const std::string& path) override;

    // What was recorded is forgotten: the next changes are recorded afresh
    // (for another account's file).
    void forget() {
        wholeKeys_.clear();
        values_.clear();
        existing_.clear();
    }

private:
    class Key;
    // The hive and the folded names of the path's keys; the keys of a tree
    // sort right after the tree's own.
    using Id = platform::KeyId;

    Id idOf(platform::Hive hive, const std::string& path) const;
    static bool within(const Id& id, const Id& tree);
    // Recorded whole already: made by the run, or a tree recorded before its removal.
    bool covered(const Id& id) const;
    bool exists(platform::Hive hive, const std::string& path, const Id& id);
    // Records the value's old state unless it is covered already.
    void recordValue(platform::Hive hive, const std::string& path, const Id& id, platform::RegistryKey& key,
                     const std::string& name, bool removing);
    // The tree as the run found it: what earlier blocks below it hold put back.
    void restoreRecorded(const Id& id, platform::KeyTree& tree) const;

    platform::Registry& inner_;
    const platform::TextRules& rules_;
    InverseLog& log_;
    std::map<Id, std::optional<platform::KeyTree>> wholeKeys_;  // none: the run made it
    std::map<Id, std::map<std::string, std::optional<platform::RawValue>>> values_;  // by folded name
    std::set<Id> existing_;  // keys seen to exist, so not looked for again
};

}  // namespace tilvar
