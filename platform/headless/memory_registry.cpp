#include "memory_registry.h"

#include "platform/error.h"
#include "platform/headless/folding_text_rules.h"

#include <limits>

namespace platform::headless {

// Reads go through the registry each time, so a key held open sees the
// changes made through another handle, as a real key does. The registry
// counts the keys open, as a hive with an open key cannot be unloaded.
template <typename Base>
class MemoryKeyOf : public Base {
public:
    MemoryKeyOf(MemoryRegistry& registry, Hive hive, std::string path)
        : registry_(registry), hive_(hive), path_(std::move(path)), opened_(registry.openKeys_.insert(registry.fold(hive_, path_))) {}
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
        for (std::size_t position = first; position < current.values.size() && position - first < count; ++position) {
            if (registry_.beforeRead) registry_.beforeRead(position);
            const auto& value = current.values[position];
            if (value.type == MemoryRegistry::Type::Dword)
                values.push_back({value.name, std::nullopt, "Неверный тип данных значения \"" + value.name + "\""});
            else
                values.push_back({value.name, value.data, {}});
        }
        return values;
    }

    std::string readString(const std::string& name) override {
        const MemoryRegistry::Key& current = key();
        const auto found = current.byName.find(FoldingTextRules::fold(name));
        if (found == current.byName.end()) throw PlatformError("Значение \"" + name + "\" не найдено");
        const auto& value = current.values[found->second];
        if (value.type == MemoryRegistry::Type::Dword)
            throw PlatformError("Неверный тип данных значения \"" + name + "\"");
        return value.data;
    }

protected:
    const MemoryRegistry::Key& key() const {
        const MemoryRegistry::Key* found = registry_.find(hive_, path_);
        if (!found) throw PlatformError("Раздел \"" + path_ + "\" удален");
        return *found;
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
        key();
        registry_.change(path_, name);
        registry_.setValue(hive_, path_, name, data);
    }

    bool removeValue(const std::string& name) override {
        key();
        registry_.change(path_, name);
        return registry_.removeValue(hive_, path_, name);
    }
};

std::string MemoryRegistry::fold(Hive hive, const std::string& path) const {
    std::string trimmed = path;
    while (!trimmed.empty() && trimmed.back() == '\\') trimmed.pop_back();
    return std::to_string(static_cast<int>(hive)) + "\\" + FoldingTextRules::fold(trimmed);
}

void MemoryRegistry::createKey(Hive hive, const std::string& path) {
    // Every key above it exists too, as in the real registry.
    for (std::size_t slash = path.find('\\'); slash != std::string::npos; slash = path.find('\\', slash + 1))
        keys_[fold(hive, path.substr(0, slash))];
    keys_[fold(hive, path)];
}

void MemoryRegistry::removeKey(Hive hive, const std::string& path) {
    const std::string folded = fold(hive, path);
    for (auto it = keys_.begin(); it != keys_.end();) {
        const bool below = it->first == folded || it->first.rfind(folded + "\\", 0) == 0;
        it = below ? keys_.erase(it) : std::next(it);
    }
}

void MemoryRegistry::setValue(Hive hive, const std::string& path, const std::string& name,
                              const std::string& data, Type type) {
    createKey(hive, path);
    Key& key = keys_[fold(hive, path)];
    const auto [slot, added] = key.byName.emplace(FoldingTextRules::fold(name), key.values.size());
    if (added) {
        key.values.push_back({name, type, data});
    } else {
        key.values[slot->second].type = type;
        key.values[slot->second].data = data;
    }
}

bool MemoryRegistry::removeValue(Hive hive, const std::string& path, const std::string& name) {
    const auto it = keys_.find(fold(hive, path));
    if (it == keys_.end()) return false;
    Key& key = it->second;
    const auto found = key.byName.find(FoldingTextRules::fold(name));
    if (found == key.byName.end()) return false;
    key.values.erase(key.values.begin() + static_cast<std::ptrdiff_t>(found->second));
    key.byName.clear();
    for (std::size_t i = 0; i < key.values.size(); ++i) key.byName.emplace(FoldingTextRules::fold(key.values[i].name), i);
    return true;
}

MemoryRegistry::Tree MemoryRegistry::tree(Hive hive, const std::string& path) const {
    const std::string top = fold(hive, path);  // "1\" for a whole hive
    const std::string below = path.empty() ? top : top + "\\";
    Tree found;
    for (const auto& [name, key] : keys_) {
        if (name == top)
            found[""] = key;
        else if (name.rfind(below, 0) == 0)
            found[name.substr(below.size())] = key;
    }
    return found;
}

void MemoryRegistry::plantTree(Hive hive, const std::string& path, const Tree& tree) {
    removeKey(hive, path);
    createKey(hive, path);
    for (const auto& [relative, key] : tree) {
        const std::string full = path.empty() || relative.empty() ? path + relative : path + "\\" + relative;
        createKey(hive, full);
        keys_[fold(hive, full)] = key;
    }
}

int MemoryRegistry::openKeysBelow(Hive hive, const std::string& path) const {
    const std::string top = fold(hive, path);
    int count = 0;
    for (const auto& open : openKeys_)
        if (open == top || open.rfind(top + "\\", 0) == 0) ++count;
    return count;
}

void MemoryRegistry::change(const std::string& path, const std::string& name) {
    if (beforeChange) beforeChange(path, name);
    ++changes_;
}

const MemoryRegistry::Key* MemoryRegistry::find(Hive hive, const std::string& path) const {
    const auto it = keys_.find(fold(hive, path));
    return it == keys_.end() ? nullptr : &it->second;
}

void MemoryRegistry::denyKey(Hive hive, const std::string& path, const std::string& error) {
    denied_[fold(hive, path)] = error;
}

std::unique_ptr<RegistryKey> MemoryRegistry::openForRead(Hive hive, const std::string& path) {
    ++opens_;
    if (const auto denied = denied_.find(fold(hive, path)); denied != denied_.end())
        throw PlatformError(denied->second);
    const Key* key = find(hive, path);
    if (!key) return nullptr;
    return std::make_unique<MemoryKey>(*this, hive, path);
}

std::unique_ptr<WritableKey> MemoryRegistry::openForWrite(Hive hive, const std::string& path) {
    ++opens_;
    if (!find(hive, path)) {
        change(path, {});
        createKey(hive, path);
    }
    return std::make_unique<MemoryWritableKey>(*this, hive, path);
}

bool MemoryRegistry::removeTree(Hive hive, const std::string& path) {
    if (!find(hive, path)) return false;
    change(path, {});
    removeKey(hive, path);
    return true;
}

}  // namespace platform::headless
