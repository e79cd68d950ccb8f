#include "memory_registry.h"

#include "platform/error.h"
#include "platform/headless/folding_text_rules.h"

#include <limits>

namespace platform::headless {

namespace {

class MemoryKey : public RegistryKey {
public:
    MemoryKey(const MemoryRegistry::Key& key, const std::function<void(std::size_t)>& beforeRead)
        : key_(key), beforeRead_(beforeRead) {}

    std::vector<std::string> valueNames() override {
        std::vector<std::string> names;
        for (const auto& value : key_.values) names.push_back(value.name);
        return names;
    }

    std::vector<StringValue> stringValues() override {
        return stringValuesAt(0, std::numeric_limits<std::size_t>::max());
    }

    std::size_t valueCount() override { return key_.values.size(); }

    std::vector<StringValue> stringValuesAt(std::size_t first, std::size_t count) override {
        std::vector<StringValue> values;
        for (std::size_t position = first; position < key_.values.size() && position - first < count; ++position) {
            if (beforeRead_) beforeRead_(position);
            const auto& value = key_.values[position];
            if (value.type == MemoryRegistry::Type::Dword)
                values.push_back({value.name, std::nullopt, "Неверный тип данных значения \"" + value.name + "\""});
            else
                values.push_back({value.name, value.data, {}});
        }
        return values;
    }

    std::string readString(const std::string& name) override {
        const auto found = key_.byName.find(FoldingTextRules::fold(name));
        if (found == key_.byName.end()) throw PlatformError("Значение \"" + name + "\" не найдено");
        const auto& value = key_.values[found->second];
        if (value.type == MemoryRegistry::Type::Dword)
            throw PlatformError("Неверный тип данных значения \"" + name + "\"");
        return value.data;
    }

private:
    const MemoryRegistry::Key& key_;
    const std::function<void(std::size_t)>& beforeRead_;
};

}  // namespace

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

const MemoryRegistry::Key* MemoryRegistry::find(Hive hive, const std::string& path) const {
    const auto it = keys_.find(fold(hive, path));
    return it == keys_.end() ? nullptr : &it->second;
}

std::unique_ptr<RegistryKey> MemoryRegistry::openForRead(Hive hive, const std::string& path) {
    ++opens_;
    const Key* key = find(hive, path);
    if (!key) return nullptr;
    return std::make_unique<MemoryKey>(*key, beforeRead);
}

}  // namespace platform::headless
