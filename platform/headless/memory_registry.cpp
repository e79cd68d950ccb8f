/*
 * Keeps a registry in memory: keys_ maps a folded path to its key, and paths_ holds the same paths
 * in order, so that the keys below another lie in a single run. createKey and removeKey therefore
 * change both together. A handle keeps a path, not a pointer, and looks its key up at each call;
 * it must go before the registry does. Changes through writable handles, a key made by
 * openForWrite and removeTree are announced by change(), while direct calls of setValue or
 * plantTree are not.
 */
#include "memory_registry.h"

#include "platform/error.h"
#include "platform/headless/folding_text_rules.h"
#include "platform/text.h"

#include <algorithm>
#include <limits>

namespace platform::headless {

namespace {

bool isString(MemoryRegistry::Type type) {
    return type == MemoryRegistry::Type::String || type == MemoryRegistry::Type::ExpandString;
}

// Strings are stored as programs store them: UTF-16 LE with a terminating NUL.
std::string bytesOf(const MemoryRegistry::Value& value) {
    if (!isString(value.type)) return value.data;
    std::string bytes;
    // The low byte goes first: "A" becomes 41 00 00 00, and an empty string still takes two bytes.
    for (const char16_t unit : toUtf16(value.data) + u'\0') {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// As the registry reads them: up to the first NUL, whole units only.
std::string textOf(const std::string& bytes) {
    std::u16string units;
    // Testing i + 1 leaves out a last odd byte and also holds for no bytes at all, where size() -
    // 1 would wrap.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Taken as unsigned, since a plain char of 0x80 or more can be negative and would fill the
        // high bits. Bytes 10 04 give 0x0410.
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (unit == u'\0') break;
        units.push_back(unit);
    }
    return fromUtf16(units);
}

// Values lie in the order they were first written, so one is found by its
// number without a map of positions to keep up when another goes.
template <typename Values>
auto& valueAt(Values& values, std::uint64_t order) {
    // The number has to be present, as the result is used unchecked. Removals leave gaps in the
    // numbers, hence a search and not an index.
    return *std::lower_bound(values.begin(), values.end(), order,
                             [](const MemoryRegistry::Value& value, std::uint64_t wanted) { return value.order < wanted; });
}

}  // namespace

const MemoryRegistry::Value* MemoryRegistry::Key::value(const std::string& name) const {
    // A removed value loses its entry in byName at once, so one that is only marked and still lies
    // in values is not found.
    const auto found = byName.find(FoldingTextRules::fold(name));
    return found == byName.end() ? nullptr : &valueAt(values, found->second);
}

const MemoryRegistry::Key& MemoryRegistry::Key::closeGaps() const {
    if (removed) {
        // One pass clears whatever was marked since the last, so removing many values in a row
        // does not shift the rest each time.
        std::erase_if(values, [](const Value& value) { return value.removed; });
        removed = 0;
    }
    return *this;
}

// Reads go through the registry each time, so a key held open sees the
// changes made through another handle, as a real key does. The registry
// counts the keys open, as a hive with an open key cannot be unloaded.
template <typename Base>
class MemoryKeyOf : public Base {
public:
    // The parameter is already moved from when the key is counted, so fold takes path_, and
    // opened_ has to stay declared after it.
    MemoryKeyOf(MemoryRegistry& registry, Hive hive, std::string path)
        : registry_(registry), hive_(hive), path_(std::move(path)), opened_(registry.openKeys_.insert(registry.fold(hive_, path_))) {}
    // Erased by iterator: a path may be open several times, and erasing by value would drop all
    // its handles from the count.
    ~MemoryKeyOf() override { registry_.openKeys_.erase(opened_); }

    std::vector<std::string> valueNames() override {
        std::vector<std::string> names;
        for (const auto& value : key().values) names.push_back(value.name);
        return names;
    }

    std::vector<StringValue> stringValues() override {
        return stringValuesAt(0, std::numeric_limits<std::size_t>::max());
    }

    std::size_t valueCount() override { return key().values.size(); }

    std::vector<StringValue> stringValuesAt(std::size_t first, std::size_t count) override {
        std::vector<StringValue> values;
        const MemoryRegistry::Key& current = key();
        // Compares the difference because first + count can wrap: with first 2 and the largest
        // count the sum is 1, and the loop would end at once.
        for (std::size_t position = first; position < current.values.size() && position - first < count; ++position) {
            if (registry_.beforeRead) registry_.beforeRead(position);
            const auto& value = current.values[position];
            // A value of another type is listed with its error instead of thrown, so that it does
            // not hide the rest; readString throws for the same value.
            if (!isString(value.type))
                values.push_back({value.name, std::nullopt, "Неверный тип данных значения \"" + value.name + "\""});
            else
                values.push_back({value.name, value.data, {}});
        }
        return values;
    }

    std::string readString(const std::string& name) override {
        // For a removed key the next line would follow a null pointer.
        checkPresent();
        const MemoryRegistry::Value* value = registry_.findWithGaps(hive_, path_)->value(name);
        if (!value) throw PlatformError("Значение \"" + name + "\" не найдено");
        if (!isString(value->type)) throw PlatformError("Неверный тип данных значения \"" + name + "\"");
        return value->data;
    }

    std::vector<RawValue> rawValues() override {
        std::vector<RawValue> values;
        for (const auto& value : key().values)
            values.push_back({value.name, static_cast<std::uint32_t>(value.type), bytesOf(value)});
        return values;
    }

    std::optional<RawValue> readRaw(const std::string& name) override {
        checkPresent();
        const MemoryRegistry::Value* value = registry_.findWithGaps(hive_, path_)->value(name);
        if (!value) return std::nullopt;
        return RawValue{value->name, static_cast<std::uint32_t>(value->type), bytesOf(*value)};
    }

    std::vector<std::string> subkeyNames() override {
        // Called for its check alone: a removed key throws here instead of giving an empty list.
        key();
        const std::string below = registry_.foldedBelow(hive_, path_);
        std::vector<std::string> names;
        const auto& paths = registry_.paths_;
        for (auto it = paths.lower_bound(below); it != paths.end() && it->compare(0, below.size(), below) == 0; ++it)
            if (it->size() > below.size() && it->find('\\', below.size()) == std::string::npos)
                names.push_back(registry_.keys_.at(*it).name);
        return names;
    }

protected:
    // The key with no removed value left in it. A pass over the values in
    // several runs asks for their count first, on one thread, so the runs
    // find it so already.
    const MemoryRegistry::Key& key() const {
        const MemoryRegistry::Key* found = registry_.find(hive_, path_);
        if (!found) throw PlatformError("Раздел \"" + path_ + "\" удален");
        return *found;
    }
    // Throws when the key was removed; a change does not close the gaps.
    void checkPresent() const {
        if (!registry_.findWithGaps(hive_, path_)) throw PlatformError("Раздел \"" + path_ + "\" удален");
    }

    MemoryRegistry& registry_;
    Hive hive_;
    std::string path_;
    std::multiset<std::string>::iterator opened_;
};

namespace {

using MemoryKey = MemoryKeyOf<RegistryKey>;

}  // namespace

class MemoryWritableKey : public MemoryKeyOf<WritableKey> {
public:
    using MemoryKeyOf::MemoryKeyOf;

    void writeString(const std::string& name, const std::string& data) override {
        // setValue creates a missing key, so without this check a write through an old handle
        // would bring a removed key back.
        checkPresent();
        // Comes before the store, so a hook that throws leaves the value as it was.
        registry_.change(path_, name);
        registry_.setValue(hive_, path_, name, data);
    }

    bool removeValue(const std::string& name) override {
        checkPresent();
        // Announced and counted even when there is no such value and the answer is false.
        registry_.change(path_, name);
        return registry_.removeValue(hive_, path_, name);
    }

    void writeRaw(const RawValue& value) override {
        checkPresent();
        registry_.change(path_, value.name);
        const auto type = static_cast<MemoryRegistry::Type>(value.type);
        // Strings are kept as text, so an odd last byte and whatever follows the first NUL are
        // lost; readRaw encodes them anew. Other types keep their bytes.
        registry_.setValue(hive_, path_, value.name, isString(type) ? textOf(value.bytes) : value.bytes, type);
    }
};

std::string MemoryRegistry::fold(Hive hive, const std::string& path) const {
    std::string trimmed = path;
    while (!trimmed.empty() && trimmed.back() == '\\') trimmed.pop_back();
    return std::to_string(static_cast<int>(hive)) + "\\" + FoldingTextRules::fold(trimmed);
}

std::string MemoryRegistry::foldedBelow(Hive hive, const std::string& path) const {
    const std::string top = fold(hive, path);  // "1\" for a whole hive
    // The closing backslash keeps 1\ab out of the run below 1\a.
    return top.back() == '\\' ? top : top + "\\";
}

void MemoryRegistry::createKey(Hive hive, const std::string& path) {
    // Every key above it exists too, as in the real registry.
    std::size_t start = 0;
    // For A\B\C the passes make A, A\B and A\B\C, named A, B and C. A closing backslash only adds
    // a pass that folds to a key already there.
    for (std::size_t slash = path.find('\\');; slash = path.find('\\', slash + 1)) {
        const std::string above = path.substr(0, slash);
        // A key that exists keeps its values and the spelling it was first given.
        const auto [key, added] = keys_.try_emplace(fold(hive, above));
        if (added) {
            paths_.insert(key->first);
            key->second.name = above.substr(start);
        }
        if (slash == std::string::npos) return;
        start = slash + 1;
    }
}

void MemoryRegistry::removeKey(Hive hive, const std::string& path) {
    const std::string top = fold(hive, path);
    keys_.erase(top);
    // The key goes apart from those below it, as they need not be neighbours: 1\a-b sorts between
    // 1\a and 1\a\b.
    paths_.erase(top);
    const std::string below = foldedBelow(hive, path);
    auto last = paths_.lower_bound(below);
    const auto first = last;
    for (; last != paths_.end() && last->compare(0, below.size(), below) == 0; ++last) keys_.erase(*last);
    paths_.erase(first, last);
}

void MemoryRegistry::setValue(Hive hive, const std::string& path, const std::string& name,
                              const std::string& data, Type type) {
    const std::string folded = fold(hive, path);
    auto found = keys_.find(folded);
    if (found == keys_.end()) {
        createKey(hive, path);
        found = keys_.find(folded);
    }
    Key& key = found->second;
    // emplace leaves an existing entry alone, so one look-up also tells whether the value is new.
    // Only a new one uses up the number, which the entry and the value must share for valueAt to
    // find it.
    const auto [slot, added] = key.byName.emplace(FoldingTextRules::fold(name), nextOrder_);
    if (added) {
        key.values.push_back({name, type, data, nextOrder_++});
    } else {
        // Overwritten in place: the value keeps its position and the spelling of its name.
        Value& value = valueAt(key.values, slot->second);
        value.type = type;
        value.data = data;
    }
}

bool MemoryRegistry::removeValue(Hive hive, const std::string& path, const std::string& name) {
    const auto it = keys_.find(fold(hive, path));
    if (it == keys_.end()) return false;
    Key& key = it->second;
    const auto found = key.byName.find(FoldingTextRules::fold(name));
    if (found == key.byName.end()) return false;
    // Only marked, so the other values stay where they are until closeGaps runs. Written again,
    // the name gets a new entry at the end.
    valueAt(key.values, found->second).removed = true;
    ++key.removed;
    key.byName.erase(found);
    return true;
}

MemoryRegistry::Tree MemoryRegistry::tree(Hive hive, const std::string& path) const {
    Tree found;
    // The top key stands under the empty path, and is left out when it does not exist. Like
    // closeGaps below, find sees to it that no removed value is copied.
    if (const Key* top = find(hive, path)) found[""] = *top;
    const std::string below = foldedBelow(hive, path);
    for (auto it = paths_.lower_bound(below); it != paths_.end() && it->compare(0, below.size(), below) == 0; ++it)
        if (it->size() > below.size()) found[it->substr(below.size())] = keys_.at(*it).closeGaps();
    return found;
}

void MemoryRegistry::plantTree(Hive hive, const std::string& path, const Tree& tree) {
    // Clears the branch first, so keys that the new tree lacks do not survive.
    removeKey(hive, path);
    createKey(hive, path);
    for (const auto& [relative, key] : tree) {
        // Avoids a stray backslash: X with an empty relative path stays X, an empty path with a
        // gives a, and X with a\b gives X\a\b.
        const std::string full = path.empty() || relative.empty() ? path + relative : path + "\\" + relative;
        createKey(hive, full);
        // createKey has to come first, as it also enters the path in paths_. Relative paths from
        // tree() are folded; below the top, the copied key brings back the spelling of its name.
        keys_[fold(hive, full)] = key;
    }
}

int MemoryRegistry::openKeysBelow(Hive hive, const std::string& path) const {
    const std::string below = foldedBelow(hive, path);
    int count = static_cast<int>(openKeys_.count(fold(hive, path)));
    // For a whole hive the prefix is the top key's own path, already counted above, hence the size
    // test.
    for (auto it = openKeys_.lower_bound(below); it != openKeys_.end() && it->compare(0, below.size(), below) == 0; ++it)
        if (it->size() > below.size()) ++count;
    return count;
}

void MemoryRegistry::change(const std::string& path, const std::string& name) {
    if (beforeChange) beforeChange(path, name);
    ++changes_;
}

const MemoryRegistry::Key* MemoryRegistry::findWithGaps(Hive hive, const std::string& path) const {
    const auto it = keys_.find(fold(hive, path));
    return it == keys_.end() ? nullptr : &it->second;
}

const MemoryRegistry::Key* MemoryRegistry::find(Hive hive, const std::string& path) const {
    const Key* key = findWithGaps(hive, path);
    return key ? &key->closeGaps() : nullptr;
}

void MemoryRegistry::denyKey(Hive hive, const std::string& path, const std::string& error) {
    denied_[fold(hive, path)] = error;
}

std::unique_ptr<RegistryKey> MemoryRegistry::openForRead(Hive hive, const std::string& path) {
    ++opens_;
    // Asked before the key is looked for, so a denied key throws even when it does not exist. The
    // denial holds for this very path, not for keys below it, and openForWrite does not ask.
    if (const auto denied = denied_.find(fold(hive, path)); denied != denied_.end())
        throw PlatformError(denied->second);
    if (!findWithGaps(hive, path)) return nullptr;
    return std::make_unique<MemoryKey>(*this, hive, path);
}

std::unique_ptr<WritableKey> MemoryRegistry::openForWrite(Hive hive, const std::string& path) {
    ++opens_;
    // Opening an existing key is no change. A new one counts as a single change, with an empty
    // value name, however many parents are made with it.
    if (!findWithGaps(hive, path)) {
        change(path, {});
        createKey(hive, path);
    }
    return std::make_unique<MemoryWritableKey>(*this, hive, path);
}

bool MemoryRegistry::removeTree(Hive hive, const std::string& path) {
    if (!findWithGaps(hive, path)) return false;
    change(path, {});
    // Handles still open throw at their next use, but work again if a key is created at the same
    // path.
    removeKey(hive, path);
    return true;
}

}  // namespace platform::headless
