#pragma once
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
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
// A place's state is asked of the registry just before its first change,
// unless the run knows it already: the values of a key the run read
// itself (knowValues), and the subkeys of a key below which many keys are
// asked for, listed once when that costs less than asking for each.
class RecordingRegistry : public platform::Registry {
public:
    RecordingRegistry(platform::Registry& inner, const platform::TextRules& rules, InverseLog& log)
        : inner_(inner), rules_(rules), log_(log) {}

    std::unique_ptr<platform::RegistryKey> openForRead(platform::Hive hive, const std::string& path) override {
        return inner_.openForRead(hive, path);
    }
    std::unique_ptr<platform::WritableKey> openForWrite(platform::Hive hive, const std::string& path) override;
    bool makeKey(platform::Hive hive, const std::string& path) override;
    bool removeTree(platform::Hive hive, const std::string& path) override;
    // A value whose old state is known goes on undo with the next change's
    // block, in one write to the journal: a key made for the value, say.
    void willChangeValue(platform::Hive hive, const std::string& path, const std::string& name) override;

    // The key's values exactly as this run read them before changing
    // anything there (a name they lack was absent): the old state of each
    // value changed is taken from them instead of asked again.
    void knowValues(platform::Hive hive, const std::string& path, std::vector<platform::RawValue> values);

    // What was recorded or known is forgotten: the next changes are
    // recorded afresh (for another account's file).
    void forget() {
        wholeKeys_.clear();
        wholeKeysAt_.clear();
        wholeKeyPaths_.clear();
        values_.clear();
        existing_.clear();
        knownValues_.clear();
        children_.clear();
        parentIds_.clear();
        lastParent_ = {};
        ahead_.clear();
        noted_ = {};
    }

    // Names the registry takes for one fall in one class of these, so a
    // name whose class none of a key's names has is not there; names of
    // one class may still differ to the registry.
    static std::string nameClassOf(const std::string& name);

private:
    class Key;
    // Names found in a key, by class: a name is absent, found as it stands,
    // or to be asked of the registry (another name of its class is there).
    class Names {
    public:
        explicit Names(const std::vector<std::string>& names);
        enum class Match { Absent, Exact, Unsure };
        Match find(const std::string& name, std::size_t* position = nullptr) const;

    private:
        std::unordered_map<std::string, std::size_t> positions_;  // by the name as it stands
        std::unordered_set<std::string> classes_;
    };
    struct KnownValues {
        std::vector<platform::RawValue> values;
        Names names;
    };
    // The old state of the values recorded in one key, by their names as
    // the run gave them. A name is looked for among those of its class, so
    // that telling a new name costs no sort key.
    class RecordedValues {
    public:
        using Entry = std::pair<std::string, std::optional<platform::RawValue>>;
        bool has(const std::string& name, const std::string& nameClass, const platform::TextRules& rules) const;
        void add(const std::string& name, const std::string& nameClass, std::optional<platform::RawValue> old);
        const std::vector<Entry>& entries() const { return entries_; }

    private:
        std::vector<Entry> entries_;
        std::unordered_map<std::string, std::vector<std::size_t>> byClass_;
    };
    struct Children {
        std::optional<Names> listed;
        std::size_t asks = 0;
        std::size_t listingCost = 0;  // in round trips to the registry, about
    };
    // The hive and the folded names of the path's keys; the keys of a tree
    // sort right after the tree's own.
    using Id = platform::KeyId;

    Id idOf(platform::Hive hive, const std::string& path) const;
    static bool within(const Id& id, const Id& tree);
    // Recorded whole already: made by the run, or a tree recorded before its removal.
    bool covered(const Id& id) const;
    void recordWhole(Id id, std::optional<platform::KeyTree> tree);
    // The block goes to the journal after the blocks noted ahead (whose
    // changes come later), in one write; `flush` writes those alone.
    void record(const std::string& block);
    void flush();
    bool exists(platform::Hive hive, const std::string& path, const Id& id);
    // Whether the key right below `parent` named `name` exists, as far as
    // the parent's listing tells; none when the registry is to be asked.
    std::optional<bool> knownChild(platform::Hive hive, const std::string& parent, const std::string& name);
    // A key about to be made: unless covered or there, the topmost of the
    // keys it makes goes on undo, and everything below with it.
    void recordMade(platform::Hive hive, const std::string& path, const Id& id);
    // Records the value's old state unless it is covered already.
    void recordValue(platform::Hive hive, const std::string& path, const Id& id, platform::RegistryKey& key,
                     const std::string& name, bool removing);
    // The tree as the run found it: what earlier blocks below it hold put back.
    void restoreRecorded(const Id& id, platform::KeyTree& tree) const;

    platform::Registry& inner_;
    const platform::TextRules& rules_;
    InverseLog& log_;
    std::map<Id, std::optional<platform::KeyTree>> wholeKeys_;  // none: the run made it
    std::vector<std::size_t> wholeKeysAt_;  // how many of them have so many names
    // The same ids as one string each, so that a look-up hashes the names
    // once instead of comparing them again at every step down the map.
    std::unordered_set<std::string> wholeKeyPaths_;
    static void appendFlat(std::string& flat, const std::string& name);
    std::map<Id, RecordedValues> values_;
    std::set<Id> existing_;  // keys seen to exist, so not looked for again
    std::map<Id, KnownValues> knownValues_;
    std::map<Id, Children> children_;  // by the parent's id
    // The listed key above the key asked for last, as the path named it:
    // most keys asked for lie beside it.
    struct LastParent {
        platform::Hive hive = platform::Hive::CurrentUser;
        std::string path;
        Id id;
        const Names* listed = nullptr;
    };
    LastParent lastParent_;
    // Blocks of values noted ahead of their change, not yet in the journal:
    // written before any other change is made.
    std::string ahead_;
    // The key of the value noted ahead last, and that value's name; what
    // is asked of that key for each value noted, kept.
    struct Noted {
        platform::Hive hive = platform::Hive::CurrentUser;
        std::string path;
        Id id;
        std::string name;
        const KnownValues* known = nullptr;  // none: its values are not known
        RecordedValues* recorded = nullptr;
        std::string keyName;  // as the journal names it
        bool covered = false;
    };
    Noted noted_;
    mutable std::map<std::pair<platform::Hive, std::string>, Id> parentIds_;  // by the parent's path as asked
};

}  // namespace tilvar
