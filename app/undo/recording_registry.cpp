#include "recording_registry.h"

#include "app/undo/reg_file.h"

#include <algorithm>

namespace tilvar {

namespace {

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// The key opened for writing; each change is recorded before it is made.
class RecordingRegistry::Key : public platform::WritableKey {
public:
    Key(RecordingRegistry& owner, platform::Hive hive, std::string path, Id id,
        std::unique_ptr<platform::WritableKey> inner)
        : owner_(owner), hive_(hive), path_(std::move(path)), id_(std::move(id)), inner_(std::move(inner)) {}

    std::vector<platform::StringValue> stringValues() override { return inner_->stringValues(); }
    std::vector<std::string> valueNames() override { return inner_->valueNames(); }
    std::string readString(const std::string& name) override { return inner_->readString(name); }
    std::size_t valueCount() override { return inner_->valueCount(); }
    std::vector<platform::StringValue> stringValuesAt(std::size_t first, std::size_t count) override {
        return inner_->stringValuesAt(first, count);
    }
    std::vector<platform::RawValue> rawValues() override { return inner_->rawValues(); }
    std::optional<platform::RawValue> readRaw(const std::string& name) override { return inner_->readRaw(name); }
    std::vector<std::string> subkeyNames() override { return inner_->subkeyNames(); }

    void writeString(const std::string& name, const std::string& data) override {
        owner_.recordValue(hive_, path_, id_, *inner_, name, false);
        inner_->writeString(name, data);
    }
    bool removeValue(const std::string& name) override {
        owner_.recordValue(hive_, path_, id_, *inner_, name, true);
        return inner_->removeValue(name);
    }
    void writeRaw(const platform::RawValue& value) override {
        owner_.recordValue(hive_, path_, id_, *inner_, value.name, false);
        inner_->writeRaw(value);
    }

private:
    RecordingRegistry& owner_;
    platform::Hive hive_;
    std::string path_;
    Id id_;
    std::unique_ptr<platform::WritableKey> inner_;
};

RecordingRegistry::Id RecordingRegistry::idOf(platform::Hive hive, const std::string& path) const {
    return platform::keyIdOf(hive, path, rules_);
}

bool RecordingRegistry::within(const Id& id, const Id& tree) {
    return id.first == tree.first && id.second.size() >= tree.second.size() &&
           std::equal(tree.second.begin(), tree.second.end(), id.second.begin());
}

bool RecordingRegistry::covered(const Id& id) const {
    Id above{id.first, {}};
    for (const auto& name : id.second) {
        above.second.push_back(name);
        if (wholeKeys_.count(above)) return true;
    }
    return false;
}

bool RecordingRegistry::exists(platform::Hive hive, const std::string& path, const Id& id) {
    if (existing_.count(id)) return true;
    if (!inner_.openForRead(hive, path)) return false;
    existing_.insert(id);
    return true;
}

std::unique_ptr<platform::WritableKey> RecordingRegistry::openForWrite(platform::Hive hive, const std::string& path) {
    Id id = idOf(hive, path);
    if (!covered(id) && !exists(hive, path, id)) {
        // The keys above that are missing are made with it: the topmost of
        // them goes on undo, and everything below with it.
        std::string top = path;
        for (std::string above = parentOf(path); !above.empty() && !exists(hive, above, idOf(hive, above));
             above = parentOf(above))
            top = above;
        log_.record(regRemovedKeyBlock(regKeyName(hive, top)));
        wholeKeys_[idOf(hive, top)] = std::nullopt;
    }
    return std::make_unique<Key>(*this, hive, path, std::move(id), inner_.openForWrite(hive, path));
}

bool RecordingRegistry::removeTree(platform::Hive hive, const std::string& path) {
    const Id id = idOf(hive, path);
    if (!covered(id)) {
        std::optional<platform::KeyTree> tree = inner_.readTree(hive, path);
        if (!tree) return inner_.removeTree(hive, path);
        restoreRecorded(id, *tree);
        log_.record(regTreeBlock(regKeyName(hive, path), *tree));
        wholeKeys_[id] = std::move(tree);
    }
    for (auto it = existing_.lower_bound(id); it != existing_.end() && within(*it, id);) it = existing_.erase(it);
    return inner_.removeTree(hive, path);
}

void RecordingRegistry::recordValue(platform::Hive hive, const std::string& path, const Id& id,
                                    platform::RegistryKey& key, const std::string& name, bool removing) {
    if (covered(id)) return;
    auto& recorded = values_[id];
    const std::string folded = rules_.sortKey(name);
    if (recorded.count(folded)) return;
    std::optional<platform::RawValue> old = key.readRaw(name);
    // Removing what is not there changes nothing.
    if (!old && removing) return;
    const std::string keyName = regKeyName(hive, path);
    log_.record(old ? regValueBlock(keyName, *old) : regRemovedValueBlock(keyName, name));
    recorded.emplace(folded, std::move(old));
}

void RecordingRegistry::restoreRecorded(const Id& id, platform::KeyTree& tree) const {
    // The node of a key below the tree, by its folded names past the tree's.
    const auto nodeOf = [&](const Id& below, bool parentOnly) -> platform::KeyTree* {
        platform::KeyTree* node = &tree;
        const std::size_t end = below.second.size() - (parentOnly ? 1 : 0);
        for (std::size_t i = id.second.size(); i < end && node; ++i) {
            const auto found = std::find_if(node->subkeys.begin(), node->subkeys.end(), [&](const auto& subkey) {
                return rules_.sortKey(subkey.name) == below.second[i];
            });
            node = found == node->subkeys.end() ? nullptr : &*found;
        }
        return node;
    };
    // Keys recorded whole below it, the shallower first as the map sorts them.
    for (auto it = wholeKeys_.upper_bound(id); it != wholeKeys_.end() && within(it->first, id); ++it) {
        platform::KeyTree* parent = nodeOf(it->first, true);
        if (!parent) continue;
        auto& subkeys = parent->subkeys;
        const auto found = std::find_if(subkeys.begin(), subkeys.end(), [&](const auto& subkey) {
            return rules_.sortKey(subkey.name) == it->first.second.back();
        });
        if (found != subkeys.end()) subkeys.erase(found);
        if (it->second) subkeys.push_back(*it->second);
    }
    for (auto it = values_.lower_bound(id); it != values_.end() && within(it->first, id); ++it) {
        platform::KeyTree* node = nodeOf(it->first, false);
        if (!node) continue;
        for (const auto& [folded, old] : it->second) {
            auto& values = node->values;
            const auto found = std::find_if(values.begin(), values.end(),
                                            [&](const auto& value) { return rules_.sortKey(value.name) == folded; });
            if (found != values.end()) values.erase(found);
            if (old) values.push_back(*old);
        }
    }
}

}  // namespace tilvar
