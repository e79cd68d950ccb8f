#include "dry_run_registry.h"

#include <algorithm>

namespace tilvar::cli {

namespace {

bool within(const std::vector<std::string>& path, const std::vector<std::string>& tree) {
    return path.size() >= tree.size() && std::equal(tree.begin(), tree.end(), path.begin());
}

}  // namespace

// A key as the run sees it; its writes go to the run's changes.
class DryRunRegistry::Key : public platform::WritableKey {
public:
    Key(DryRunRegistry& owner, platform::Hive hive, std::string path)
        : owner_(owner), hive_(hive), path_(std::move(path)), id_(owner.idOf(hive_, path_)) {}

    std::vector<platform::StringValue> stringValues() override { return owner_.valuesOf(hive_, path_, id_); }
    std::size_t valueCount() override { return stringValues().size(); }
    std::vector<platform::StringValue> stringValuesAt(std::size_t first, std::size_t count) override {
        std::vector<platform::StringValue> values = stringValues();
        if (first >= values.size()) return {};
        const auto begin = values.begin() + static_cast<std::ptrdiff_t>(first);
        return {std::make_move_iterator(begin),
                std::make_move_iterator(begin + static_cast<std::ptrdiff_t>(std::min(count, values.size() - first)))};
    }
    std::vector<std::string> valueNames() override {
        std::vector<std::string> names;
        for (auto& value : stringValues()) names.push_back(std::move(value.name));
        return names;
    }
    std::string readString(const std::string& name) override {
        const std::string folded = owner_.rules_.sortKey(name);
        for (auto& value : stringValues())
            if (owner_.rules_.sortKey(value.name) == folded) {
                if (!value.data) throw platform::PlatformError(value.error);
                return *value.data;
            }
        throw platform::PlatformError("Значение \"" + name + "\" не найдено.");
    }
    void writeString(const std::string& name, const std::string& data) override { change(name, data); }
    bool removeValue(const std::string& name) override {
        const std::string folded = owner_.rules_.sortKey(name);
        const auto values = stringValues();
        const bool present = std::any_of(values.begin(), values.end(), [&](const platform::StringValue& value) {
            return owner_.rules_.sortKey(value.name) == folded;
        });
        if (present) change(name, std::nullopt);
        return present;
    }

private:
    void change(const std::string& name, std::optional<std::string> data) {
        auto& values = owner_.keys_[id_].values;
        const std::string folded = owner_.rules_.sortKey(name);
        const auto known = std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == folded; });
        if (known != values.end()) values.erase(known);
        values.push_back({folded, Change{name, std::move(data)}});
    }

    DryRunRegistry& owner_;
    platform::Hive hive_;
    std::string path_;
    Id id_;
};

DryRunRegistry::Id DryRunRegistry::idOf(platform::Hive hive, const std::string& path) const {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('\\', start), path.size());
        if (slash > start) names.push_back(rules_.sortKey(path.substr(start, slash - start)));
        start = slash + 1;
    }
    return {hive, std::move(names)};
}

bool DryRunRegistry::removedByRun(const Id& id) const {
    return std::any_of(removedTrees_.begin(), removedTrees_.end(),
                       [&](const Id& tree) { return tree.first == id.first && within(id.second, tree.second); });
}

std::vector<platform::StringValue> DryRunRegistry::valuesOf(platform::Hive hive, const std::string& path,
                                                            const Id& id) {
    const auto changes = keys_.find(id);
    const bool hidesReal = changes != keys_.end() && changes->second.hidesReal;
    std::vector<platform::StringValue> values;
    if (!hidesReal)
        if (const auto real = real_.openForRead(hive, path)) values = real->stringValues();
    if (changes == keys_.end()) return values;
    for (const auto& [folded, change] : changes->second.values) {
        const auto same = std::find_if(values.begin(), values.end(), [&](const platform::StringValue& value) {
            return rules_.sortKey(value.name) == folded;
        });
        if (same != values.end()) values.erase(same);
        if (change.data) values.push_back({change.name, change.data, {}});
    }
    return values;
}

std::unique_ptr<platform::RegistryKey> DryRunRegistry::openForRead(platform::Hive hive, const std::string& path) {
    const Id id = idOf(hive, path);
    const auto changes = keys_.find(id);
    const bool created = changes != keys_.end() && changes->second.created;
    if (!created && (removedByRun(id) || !real_.openForRead(hive, path))) return nullptr;
    return std::make_unique<Key>(*this, hive, path);
}

std::unique_ptr<platform::WritableKey> DryRunRegistry::openForWrite(platform::Hive hive, const std::string& path) {
    const Id id = idOf(hive, path);
    auto& changes = keys_[id];
    if (!changes.created && removedByRun(id)) changes.hidesReal = true;
    changes.created = true;
    return std::make_unique<Key>(*this, hive, path);
}

bool DryRunRegistry::removeTree(platform::Hive hive, const std::string& path) {
    const bool existed = openForRead(hive, path) != nullptr;
    const Id id = idOf(hive, path);
    for (auto& [key, changes] : keys_)
        if (key.first == id.first && within(key.second, id.second)) changes = KeyChanges{false, true, {}};
    removedTrees_.push_back(id);
    return existed;
}

}  // namespace tilvar::cli
