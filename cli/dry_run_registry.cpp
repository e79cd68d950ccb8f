/*
 * Lets a command run against the real registry while its writes stay in memory, so later steps
 * read what earlier ones would have changed. Each key has one state, found by its id: a snapshot
 * of the real values, the run's changes by folded name, and whether the run opened it for writing
 * or hides its real values. Key objects keep no values and ask the registry each time, so they
 * must not outlive it. The mutex guards the states; stateOf and removedByRun expect the caller to
 * hold it.
 */
#include "dry_run_registry.h"

#include <algorithm>

namespace tilvar::cli {

namespace {

// Compares whole path parts, so "ab" is not within "a", and a tree is within itself. The size test
// comes first because equal would otherwise read past the end of a shorter path.
bool within(const std::vector<std::string>& path, const std::vector<std::string>& tree) {
    return path.size() >= tree.size() && std::equal(tree.begin(), tree.end(), path.begin());
}

}  // namespace

// A key as the run sees it; its writes go to the run's changes.
class DryRunRegistry::Key : public platform::WritableKey {
public:
    // id_ is built from path_, not from the moved-out parameter, which relies on path_ being
    // declared before id_.
    Key(DryRunRegistry& owner, platform::Hive hive, std::string path)
        : owner_(owner), hive_(hive), path_(std::move(path)), id_(owner.idOf(hive_, path_)) {}

    std::vector<platform::StringValue> stringValues() override { return owner_.valuesOf(hive_, path_, id_); }
    std::size_t valueCount() override { return stringValues().size(); }
    std::vector<platform::StringValue> stringValuesAt(std::size_t first, std::size_t count) override {
        std::vector<platform::StringValue> values = stringValues();
        if (first >= values.size()) return {};
        const auto begin = values.begin() + static_cast<std::ptrdiff_t>(first);
        // The count is cut to what is left: of 5 values, first 3 and count 10 give min(10, 2), the
        // last two.
        return {std::make_move_iterator(begin),
                std::make_move_iterator(begin + static_cast<std::ptrdiff_t>(std::min(count, values.size() - first)))};
    }
    std::vector<std::string> valueNames() override {
        std::vector<std::string> names;
        for (auto& value : stringValues()) names.push_back(std::move(value.name));
        return names;
    }
    std::string readString(const std::string& name) override {
        const auto value = owner_.valueOf(hive_, path_, id_, owner_.rules_.sortKey(name));
        // Two levels: the outer is empty when there is no such value, the inner when the value has
        // no text. Neither can be read as a string.
        if (!value || !*value) throw platform::PlatformError("Значение \"" + name + "\" не найдено.");
        return **value;
    }
    void writeString(const std::string& name, const std::string& data) override { owner_.change(id_, name, data); }
    bool removeValue(const std::string& name) override {
        if (!owner_.valueOf(hive_, path_, id_, owner_.rules_.sortKey(name))) return false;
        owner_.change(id_, name, std::nullopt);
        return true;
    }

    // A dry run keeps no undo journal, the only reader and writer of values
    // whole, and a dry undo only reads its record: these are never asked for.
    std::vector<platform::RawValue> rawValues() override { throw wholeValues(); }
    std::optional<platform::RawValue> readRaw(const std::string&) override { throw wholeValues(); }
    std::vector<std::string> subkeyNames() override { throw wholeValues(); }
    void writeRaw(const platform::RawValue&) override { throw wholeValues(); }

private:
    static platform::PlatformError wholeValues() {
        return platform::PlatformError("Пробный запуск не работает со значениями целиком.");
    }

    DryRunRegistry& owner_;
    platform::Hive hive_;
    std::string path_;
    Id id_;
};

DryRunRegistry::Id DryRunRegistry::idOf(platform::Hive hive, const std::string& path) const {
    return platform::keyIdOf(hive, path, rules_);
}

// A removed tree stays listed even after a key in it is opened for writing again, so callers look
// at the key's created flag first.
bool DryRunRegistry::removedByRun(const Id& id) const {
    return std::any_of(removedTrees_.begin(), removedTrees_.end(),
                       [&](const Id& tree) { return tree.first == id.first && within(id.second, tree.second); });
}

DryRunRegistry::KeyState& DryRunRegistry::stateOf(platform::Hive hive, const std::string& path, const Id& id) {
    // The real values are read once, at the first need, and a missing key gives an empty snapshot.
    // Later changes to the real registry go unseen. Should two names fold alike, byName keeps the
    // first.
    KeyState& state = keys_[id];
    if (!state.real) {
        state.real.emplace();
        if (const auto real = real_.openForRead(hive, path)) state.real->values = real->stringValues();
        for (std::size_t i = 0; i < state.real->values.size(); ++i) {
            state.real->folded.push_back(rules_.sortKey(state.real->values[i].name));
            state.real->byName.emplace(state.real->folded.back(), i);
        }
    }
    return state;
}

std::vector<platform::StringValue> DryRunRegistry::valuesOf(platform::Hive hive, const std::string& path,
                                                            const Id& id) {
    const std::lock_guard lock(mutex_);
    const KeyState& state = stateOf(hive, path, id);
    std::vector<platform::StringValue> values;
    // The values the run left as they were, in the registry's order, then
    // the ones it wrote.
    if (!state.hidesReal)
        for (std::size_t i = 0; i < state.real->values.size(); ++i)
            if (!state.changes.count(state.real->folded[i])) values.push_back(state.real->values[i]);
    // With real values A, B, C, a rewritten B and a new D, the result is A and C, then B and D. A
    // change without data marks a removal and is left out of both parts.
    for (const auto& [folded, change] : state.changes)
        if (change.data) values.push_back({change.name, change.data, {}});
    return values;
}

std::optional<std::optional<std::string>> DryRunRegistry::valueOf(platform::Hive hive, const std::string& path,
                                                                  const Id& id, const std::string& folded) {
    const std::lock_guard lock(mutex_);
    const KeyState& state = stateOf(hive, path, id);
    if (const auto changed = state.changes.find(folded); changed != state.changes.end()) {
        // Returned as it is, a removal would become a filled outer optional, and the value would
        // count as present.
        if (!changed->second.data) return std::nullopt;
        return changed->second.data;
    }
    if (state.hidesReal) return std::nullopt;
    const auto real = state.real->byName.find(folded);
    if (real == state.real->byName.end()) return std::nullopt;
    return state.real->values[real->second].data;
}

void DryRunRegistry::change(const Id& id, const std::string& name, std::optional<std::string> data) {
    const std::lock_guard lock(mutex_);
    keys_[id].changes[rules_.sortKey(name)] = Change{name, std::move(data)};
}

std::unique_ptr<platform::RegistryKey> DryRunRegistry::openForRead(platform::Hive hive, const std::string& path) {
    const Id id = idOf(hive, path);
    {
        const std::lock_guard lock(mutex_);
        // Uses find, since indexing would add a state for every key merely looked for.
        const auto state = keys_.find(id);
        const bool created = state != keys_.end() && state->second.created;
        if (!created && removedByRun(id)) return nullptr;
        if (!created && !real_.openForRead(hive, path)) return nullptr;
    }
    return std::make_unique<Key>(*this, hive, path);
}

std::unique_ptr<platform::WritableKey> DryRunRegistry::openForWrite(platform::Hive hive, const std::string& path) {
    const Id id = idOf(hive, path);
    {
        const std::lock_guard lock(mutex_);
        KeyState& state = keys_[id];
        // Keys without a state when their tree was removed were not marked then, so they are
        // marked here; otherwise the new key would show its old real values.
        if (!state.created && removedByRun(id)) state.hidesReal = true;
        state.created = true;
    }
    return std::make_unique<Key>(*this, hive, path);
}

bool DryRunRegistry::removeTree(platform::Hive hive, const std::string& path) {
    // Asked before the removal is noted, after which the answer would be no, and before the lock,
    // which openForRead takes itself.
    const bool existed = openForRead(hive, path) != nullptr;
    const Id id = idOf(hive, path);
    const std::lock_guard lock(mutex_);
    for (auto& [key, state] : keys_)
        if (key.first == id.first && within(key.second, id.second)) {
            state.created = false;
            state.hidesReal = true;
            state.changes.clear();
        }
    // Covers the keys of the tree that have no state yet, which the loop above cannot reach.
    removedTrees_.push_back(id);
    return existed;
}

}  // namespace tilvar::cli
