#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/error.h"

namespace platform {

enum class Hive { CurrentUser, Users, LocalMachine };

// One value of a key as read in a pass over all of them.
struct StringValue {
    std::string name;
    std::optional<std::string> data;  // none when the value is not a string
    std::string error;                // then: the platform's words, naming the value
};

// Value types as the registry numbers them; a value may hold any other
// number too, which is kept as it is.
enum ValueType : std::uint32_t {
    kNoneValue = 0,
    kStringValue = 1,
    kExpandStringValue = 2,
    kBinaryValue = 3,
    kDwordValue = 4,
    kMultiStringValue = 7,
    kQwordValue = 11,
};

// A value exactly as stored: its type and its bytes (strings in UTF-16 LE,
// with whatever terminator they were stored with).
struct RawValue {
    std::string name;
    std::uint32_t type = kNoneValue;
    std::string bytes;

    bool operator==(const RawValue&) const = default;
};

// The text of a plain or expandable string value as the registry reads it
// (up to its first NUL, whole units only); none for a value of another type.
std::optional<std::string> stringDataOf(const RawValue& value);

// A key with everything below it, as read in one go: its name, its values
// in the registry's order and its subkeys.
struct KeyTree {
    std::string name;
    std::vector<RawValue> values;
    std::vector<KeyTree> subkeys;

    bool operator==(const KeyTree&) const = default;
};

// An open key; closed when the object goes.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    // Every value with its string data, in the registry's order, in one pass.
    virtual std::vector<StringValue> stringValues() = 0;
    // Value names in the registry's own enumeration order.
    virtual std::vector<std::string> valueNames() = 0;
    // Data of a plain or expandable string value, unexpanded. Throws
    // PlatformError naming the value when it is missing or not a string.
    virtual std::string readString(const std::string& name) = 0;

    // Read by position, so that several threads can share out one key:
    // how many values it holds, and the values from position `first` on as
    // stringValues() gives them, at most `count` (fewer where the key ends).
    // One key may be read so by several threads at once.
    virtual std::size_t valueCount() = 0;
    virtual std::vector<StringValue> stringValuesAt(std::size_t first, std::size_t count) = 0;

    // Every value as stored, in the registry's order; one value, none when
    // it does not exist. Throw PlatformError when refused.
    virtual std::vector<RawValue> rawValues() = 0;
    virtual std::optional<RawValue> readRaw(const std::string& name) = 0;
    // The values from position `first` on as rawValues() gives them, at most
    // `count`; one key may be read so by several threads at once, as above.
    virtual std::vector<RawValue> rawValuesAt(std::size_t first, std::size_t count);
    // The names of the keys right below this one, and how many there are;
    // by position too, as the values are.
    virtual std::vector<std::string> subkeyNames() = 0;
    virtual std::size_t subkeyCount() { return subkeyNames().size(); }
    virtual std::vector<std::string> subkeyNamesAt(std::size_t first, std::size_t count);
};

// A key opened for changing its values; closed when the object goes.
class WritableKey : public RegistryKey {
public:
    // Creates or replaces a plain string value. Throws PlatformError.
    virtual void writeString(const std::string& name, const std::string& data) = 0;
    // False when there was no such value. Throws PlatformError when refused.
    virtual bool removeValue(const std::string& name) = 0;
    // Creates or replaces a value with this type and these bytes. Throws PlatformError.
    virtual void writeRaw(const RawValue& value) = 0;
};

class Registry {
public:
    virtual ~Registry() = default;
    // The key opened for reading, or null when it does not exist. Any other
    // failure (access denied, ...) throws PlatformError naming the key: a key
    // that could not be read is not a missing one.
    virtual std::unique_ptr<RegistryKey> openForRead(Hive hive, const std::string& path) = 0;
    // A key that cannot be opened is not a missing one: reading it then
    // tells the failure.
    bool keyExists(Hive hive, const std::string& path) {
        try {
            return openForRead(hive, path) != nullptr;
        } catch (const PlatformError&) {
            return true;
        }
    }
    // The key opened for writing, created with the keys above it when
    // missing (an existing key keeps its contents). Throws PlatformError.
    virtual std::unique_ptr<WritableKey> openForWrite(Hive hive, const std::string& path) = 0;
    // The key made with the keys above it when missing, as openForWrite
    // makes it, and closed again: true when this call made it. Throws
    // PlatformError.
    virtual bool makeKey(Hive hive, const std::string& path) {
        const bool existed = keyExists(hive, path);
        openForWrite(hive, path);
        return !existed;
    }
    // A change of this value of the key follows soon, after other changes
    // maybe: a registry that keeps a journal of changes may note its state
    // now, with theirs. Changes nothing.
    virtual void willChangeValue(Hive, const std::string& /*path*/, const std::string& /*name*/) {}
    // Removes the key with every key and value below it; false when there
    // was no such key. Throws PlatformError when refused.
    virtual bool removeTree(Hive hive, const std::string& path) = 0;

    // The key and everything below it, none when it does not exist. Throws
    // PlatformError when a key of it cannot be read.
    std::optional<KeyTree> readTree(Hive hive, const std::string& path);
};

class TextRules;

// A key's place with its names folded by the text rules: two spellings of
// one key give one id, and a key below a tree begins with the tree's names.
using KeyId = std::pair<Hive, std::vector<std::string>>;
KeyId keyIdOf(Hive hive, const std::string& path, const TextRules& rules);

}  // namespace platform
