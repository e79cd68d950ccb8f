#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/registry.h"

namespace platform::headless {

// An in-memory registry: key paths and value names without regard to
// letter case, values kept in the order they were first written. Removing
// a key tree or a value costs what it removes, not what the registry or
// the key holds.
class MemoryRegistry : public Registry {
public:
    // Any other number is a type too, as in the registry.
    enum class Type : std::uint32_t {
        String = kStringValue,
        ExpandString = kExpandStringValue,
        Binary = kBinaryValue,
        Dword = kDwordValue,
        MultiString = kMultiStringValue,
        Qword = kQwordValue,
    };
    struct Value {
        std::string name;
        Type type = Type::String;
        std::string data;  // the text of a string, the bytes of any other type
        std::uint64_t order = 0;  // increases in the order values were first written
        bool removed = false;     // gone, its place not yet closed
    };
    struct Key {
        std::string name;  // as first created
        // A removed value keeps its place until the key is next read as a
        // whole, so removing values one after another does not move the
        // rest each time. Every key the registry hands out has none.
        mutable std::vector<Value> values;
        mutable std::size_t removed = 0;  // values marked removed
        std::unordered_map<std::string, std::uint64_t> byName;  // folded name -> the value's order
        const Value* value(const std::string& name) const;
        // Closes the places of removed values.
        const Key& closeGaps() const;
    };

    MemoryRegistry() = default;

    void createKey(Hive hive, const std::string& path);
    void removeKey(Hive hive, const std::string& path);  // and everything below it
    void setValue(Hive hive, const std::string& path, const std::string& name, const std::string& data,
                  Type type = Type::String);
    // Opening the key (present or not) fails from now on with these words,
    // as a key with tightened permissions does.
    void denyKey(Hive hive, const std::string& path, const std::string& error);
    // Null when the key does not exist.
    const Key* find(Hive hive, const std::string& path) const;
    int opens() const { return opens_; }
    // Called on the reading thread just before a pass over the values reads
    // the one at this position: a test changes it there, as another
    // program would while the key is read.
    std::function<void(std::size_t position)> beforeRead;
    // Removes one value; false when there was none.
    bool removeValue(Hive hive, const std::string& path, const std::string& name);

    // The key at the path (the whole hive for an empty path) and every key
    // below it, by their folded paths relative to it ("" for the key itself).
    using Tree = std::map<std::string, Key>;
    Tree tree(Hive hive, const std::string& path) const;
    // Puts the keys of a tree at the path, replacing what was there.
    void plantTree(Hive hive, const std::string& path, const Tree& tree);
    // Keys opened through the interface and not yet closed, at or below the path.
    int openKeysBelow(Hive hive, const std::string& path) const;

    // Runs before every change made through the interface, with the key's
    // path and the value's name (empty for a key): a test throws from it
    // to make the system refuse that change.
    std::function<void(const std::string& path, const std::string& name)> beforeChange;
    int changes() const { return changes_; }

    std::unique_ptr<RegistryKey> openForRead(Hive hive, const std::string& path) override;
    std::unique_ptr<WritableKey> openForWrite(Hive hive, const std::string& path) override;
    bool removeTree(Hive hive, const std::string& path) override;

private:
    friend class MemoryWritableKey;
    template <typename Base>
    friend class MemoryKeyOf;
    std::string fold(Hive hive, const std::string& path) const;
    // As find, leaving the places of removed values as they are.
    const Key* findWithGaps(Hive hive, const std::string& path) const;
    void change(const std::string& path, const std::string& name);
    // The folded paths of the keys below the path (and of the key itself)
    // begin with this; they lie together in the maps.
    std::string foldedBelow(Hive hive, const std::string& path) const;

    // By folded "hive\path": found without regard to how many keys there
    // are, as a key is found below its parent in the registry; and the
    // same paths in order, where the keys of a tree lie together.
    std::unordered_map<std::string, Key> keys_;
    std::set<std::string> paths_;
    std::map<std::string, std::string> denied_;  // the same, -> the failure's text
    std::multiset<std::string> openKeys_;        // the same, one entry per open key
    std::uint64_t nextOrder_ = 0;
    int opens_ = 0;
    int changes_ = 0;
};

}  // namespace platform::headless
