#include "recording_registry.h"

#include "app/undo/reg_file.h"
#include "platform/forwarding_key.h"
#include "platform/registry_read.h"
#include "platform/text.h"

#include <algorithm>
#include <thread>

namespace tilvar {

namespace {

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string lastNameOf(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

// Stands for any unit in a name's class.
constexpr char16_t kAnyUnit = 0xFFFF;

// Upper-case letters that a unit outside their own case pair upper-cases
// to as well: I (dotless i), S (long s), K (Kelvin sign), and the Cyrillic
// letters of the old round and tall forms.
bool sharesUpperCase(char16_t upper) {
    switch (upper) {
        case u'I': case u'S': case u'K':
        case u'\u0412': case u'\u0414': case u'\u041E': case u'\u0421': case u'\u0422': case u'\u042A':
            return true;
        default: return false;
    }
}

}  // namespace

std::string RecordingRegistry::nameClassOf(const std::string& name) {
    // The registry compares names unit by unit, each upper-cased. ASCII
    // signs and digits stand for themselves; basic Latin and Cyrillic
    // letters for their upper case unless another unit shares it; every
    // other unit for any.
    std::string key;
    for (char16_t unit : platform::toUtf16(name)) {
        char16_t upper = kAnyUnit;
        if (unit < 0x80)
            upper = unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 0x20) : unit;
        else if (unit >= 0x0400 && unit <= 0x045F)
            upper = static_cast<char16_t>(unit >= 0x0450 ? unit - 0x50 : unit >= 0x0430 ? unit - 0x20 : unit);
        if (sharesUpperCase(upper)) upper = kAnyUnit;
        key.push_back(static_cast<char>(upper & 0xFF));
        key.push_back(static_cast<char>(upper >> 8));
    }
    return key;
}

RecordingRegistry::Names::Names(const std::vector<std::string>& names) {
    positions_.reserve(names.size());
    classes_.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        positions_.emplace(names[i], i);
        classes_.insert(nameClassOf(names[i]));
    }
}

RecordingRegistry::Names::Match RecordingRegistry::Names::find(const std::string& name, std::size_t* position) const {
    // The registry holds no two names it takes for one, so a name found as
    // it stands is the one; another of its class may or may not be.
    if (const auto found = positions_.find(name); found != positions_.end()) {
        if (position) *position = found->second;
        return Match::Exact;
    }
    return classes_.count(nameClassOf(name)) ? Match::Unsure : Match::Absent;
}

bool RecordingRegistry::RecordedValues::has(const std::string& name, const std::string& nameClass,
                                            const platform::TextRules& rules) const {
    const auto found = byClass_.find(nameClass);
    if (found == byClass_.end()) return false;
    return std::any_of(found->second.begin(), found->second.end(), [&](std::size_t i) {
        return entries_[i].first == name || rules.equalNoCase(entries_[i].first, name);
    });
}

void RecordingRegistry::RecordedValues::add(const std::string& name, const std::string& nameClass,
                                            std::optional<platform::RawValue> old) {
    byClass_[nameClass].push_back(entries_.size());
    entries_.emplace_back(name, std::move(old));
}

// The key opened for writing; each change is recorded before it is made.
class RecordingRegistry::Key : public platform::ForwardingKey {
public:
    Key(RecordingRegistry& owner, platform::Hive hive, std::string path, Id id,
        std::unique_ptr<platform::WritableKey> inner)
        : ForwardingKey(std::move(inner)), owner_(owner), hive_(hive), path_(std::move(path)), id_(std::move(id)) {}

    void writeString(const std::string& name, const std::string& data) override {
        owner_.recordValue(hive_, path_, id_, inner(), name, false);
        ForwardingKey::writeString(name, data);
    }
    bool removeValue(const std::string& name) override {
        owner_.recordValue(hive_, path_, id_, inner(), name, true);
        return ForwardingKey::removeValue(name);
    }
    void writeRaw(const platform::RawValue& value) override {
        owner_.recordValue(hive_, path_, id_, inner(), value.name, false);
        ForwardingKey::writeRaw(value);
    }

private:
    RecordingRegistry& owner_;
    platform::Hive hive_;
    std::string path_;
    Id id_;
};

RecordingRegistry::Id RecordingRegistry::idOf(platform::Hive hive, const std::string& path) const {
    // Most keys asked for lie beside each other: the id of the key above is
    // kept, so a key's id costs the sort key of its own name alone.
    if (const auto known = parentIds_.find({hive, path}); known != parentIds_.end()) return known->second;
    const std::size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos || slash == 0 || slash + 1 == path.size()) return platform::keyIdOf(hive, path, rules_);
    const std::string parent = path.substr(0, slash);
    auto known = parentIds_.find({hive, parent});
    if (known == parentIds_.end()) known = parentIds_.emplace(std::pair(hive, parent), platform::keyIdOf(hive, parent, rules_)).first;
    Id id = known->second;
    id.second.push_back(rules_.sortKey(std::string_view(path).substr(slash + 1)));
    return id;
}

bool RecordingRegistry::within(const Id& id, const Id& tree) {
    return id.first == tree.first && id.second.size() >= tree.second.size() &&
           std::equal(tree.second.begin(), tree.second.end(), id.second.begin());
}

void RecordingRegistry::appendFlat(std::string& flat, const std::string& name) {
    // Each name led by its length, as sort keys may hold any byte.
    const auto size = static_cast<std::uint32_t>(name.size());
    for (int shift = 0; shift < 32; shift += 8) flat.push_back(static_cast<char>(size >> shift & 0xFF));
    flat += name;
}

bool RecordingRegistry::covered(const Id& id) const {
    // Looked up only at the depths that hold a key recorded whole: most
    // lie at one depth, the infobase keys'.
    if (wholeKeyPaths_.empty()) return false;
    std::string flat(1, static_cast<char>(id.first));
    for (std::size_t names = 1; names <= id.second.size() && names < wholeKeysAt_.size(); ++names) {
        appendFlat(flat, id.second[names - 1]);
        if (wholeKeysAt_[names] && wholeKeyPaths_.count(flat)) return true;
    }
    return false;
}

void RecordingRegistry::recordWhole(Id id, std::optional<platform::KeyTree> tree) {
    // The listed key last asked below may now lie in a tree recorded whole.
    if (lastParent_.listed && within(lastParent_.id, id)) lastParent_ = {};
    if (noted_.known && within(noted_.id, id)) noted_.covered = true;
    std::string flat(1, static_cast<char>(id.first));
    for (const auto& name : id.second) appendFlat(flat, name);
    const std::size_t depth = id.second.size();
    if (wholeKeys_.insert_or_assign(std::move(id), std::move(tree)).second) {
        if (wholeKeysAt_.size() <= depth) wholeKeysAt_.resize(depth + 1);
        ++wholeKeysAt_[depth];
        wholeKeyPaths_.insert(std::move(flat));
    }
}

bool RecordingRegistry::exists(platform::Hive hive, const std::string& path, const Id& id) {
    if (existing_.count(id)) return true;
    const std::string parent = parentOf(path);
    std::optional<bool> known;
    if (!parent.empty()) known = knownChild(hive, parent, lastNameOf(path));
    if (!known) known = inner_.openForRead(hive, path) != nullptr;
    if (*known) existing_.insert(id);
    return *known;
}

std::optional<bool> RecordingRegistry::knownChild(platform::Hive hive, const std::string& parent,
                                                  const std::string& name) {
    const bool last = lastParent_.listed && lastParent_.hive == hive && lastParent_.path == parent;
    if (!last) {
        const Id parentId = idOf(hive, parent);
        if (covered(parentId)) return std::nullopt;
        Children& children = children_[parentId];
        if (!children.listed) {
            const unsigned processors = std::thread::hardware_concurrency();
            if (++children.asks == 1) {
                const auto key = inner_.openForRead(hive, parent);
                if (!key) {
                    children_.erase(parentId);
                    return false;
                }
                const std::size_t count = key->subkeyCount();
                children.listingCost = count / platform::readerThreads(count, processors);
            }
            // Listed once asking for each key below would have cost as much.
            if (children.asks <= children.listingCost) return std::nullopt;
            const auto key = inner_.openForRead(hive, parent);
            if (!key) {
                children_.erase(parentId);
                return false;
            }
            const std::size_t count = key->subkeyCount();
            children.listed.emplace(platform::readSubkeyNames(*key, platform::readerThreads(count, processors)));
        }
        // Listed, so it exists.
        lastParent_ = {hive, parent, parentId, &*children.listed};
        existing_.insert(parentId);
    }
    switch (lastParent_.listed->find(name)) {
        case Names::Match::Absent: return false;
        case Names::Match::Exact: return true;
        case Names::Match::Unsure: break;
    }
    return std::nullopt;
}

void RecordingRegistry::recordMade(platform::Hive hive, const std::string& path, const Id& id) {
    if (covered(id) || exists(hive, path, id)) return;
    std::string top = path;
    for (std::string above = parentOf(path); !above.empty(); above = parentOf(above)) {
        // The key above of the one asked for last is known to be there.
        const bool listed = lastParent_.listed && lastParent_.hive == hive && lastParent_.path == above;
        if (listed || exists(hive, above, idOf(hive, above))) break;
        top = above;
    }
    record(regRemovedKeyBlock(regKeyName(hive, top)));
    recordWhole(top == path ? id : idOf(hive, top), std::nullopt);
}

std::unique_ptr<platform::WritableKey> RecordingRegistry::openForWrite(platform::Hive hive, const std::string& path) {
    Id id = idOf(hive, path);
    recordMade(hive, path, id);
    return std::make_unique<Key>(*this, hive, path, std::move(id), inner_.openForWrite(hive, path));
}

bool RecordingRegistry::makeKey(platform::Hive hive, const std::string& path) {
    recordMade(hive, path, idOf(hive, path));
    return inner_.makeKey(hive, path);
}

void RecordingRegistry::knowValues(platform::Hive hive, const std::string& path,
                                   std::vector<platform::RawValue> values) {
    std::vector<std::string> names;
    names.reserve(values.size());
    for (const auto& value : values) names.push_back(value.name);
    Names index(names);
    knownValues_.insert_or_assign(idOf(hive, path), KnownValues{std::move(values), std::move(index)});
    // What was kept of the key noted last is asked afresh.
    noted_ = {};
}

bool RecordingRegistry::removeTree(platform::Hive hive, const std::string& path) {
    flush();
    const Id id = idOf(hive, path);
    if (!covered(id)) {
        std::optional<platform::KeyTree> tree = inner_.readTree(hive, path);
        if (!tree) return inner_.removeTree(hive, path);
        restoreRecorded(id, *tree);
        record(regTreeBlock(regKeyName(hive, path), *tree));
        recordWhole(id, std::move(tree));
    }
    for (auto it = existing_.lower_bound(id); it != existing_.end() && within(*it, id);) it = existing_.erase(it);
    return inner_.removeTree(hive, path);
}

void RecordingRegistry::recordValue(platform::Hive hive, const std::string& path, const Id& id,
                                    platform::RegistryKey& key, const std::string& name, bool removing) {
    // A value noted ahead is recorded already, its block perhaps not yet written.
    flush();
    if (name == noted_.name && path == noted_.path && hive == noted_.hive) return;
    if (covered(id)) return;
    auto& recorded = values_[id];
    const std::string nameClass = nameClassOf(name);
    if (recorded.has(name, nameClass, rules_)) return;
    std::optional<platform::RawValue> old;
    const auto known = knownValues_.find(id);
    std::size_t position = 0;
    const auto match = known == knownValues_.end() ? Names::Match::Unsure : known->second.names.find(name, &position);
    if (match == Names::Match::Exact)
        old = known->second.values[position];
    else if (match == Names::Match::Unsure)
        old = key.readRaw(name);
    // Removing what is not there changes nothing.
    if (!old && removing) return;
    const std::string keyName = regKeyName(hive, path);
    record(old ? regValueBlock(keyName, *old) : regRemovedValueBlock(keyName, name));
    recorded.add(name, nameClass, std::move(old));
}

void RecordingRegistry::willChangeValue(platform::Hive hive, const std::string& path, const std::string& name) {
    // Asked for one key again and again: what is looked up for it is kept
    // (a tree recorded whole above it later marks it covered).
    if (noted_.hive != hive || noted_.path != path) {
        noted_ = {};
        noted_.hive = hive;
        noted_.path = path;
        noted_.id = idOf(hive, path);
        const auto known = knownValues_.find(noted_.id);
        noted_.covered = covered(noted_.id);
        if (known == knownValues_.end() || noted_.covered) return;
        noted_.known = &known->second;
        noted_.recorded = &values_[noted_.id];
        noted_.keyName = regKeyName(hive, path);
    }
    if (!noted_.known || noted_.covered) return;
    std::size_t position = 0;
    const auto match = noted_.known->names.find(name, &position);
    // One to ask the registry for is recorded at its change, as it comes.
    if (match == Names::Match::Unsure) return;
    const std::string nameClass = nameClassOf(name);
    if (noted_.recorded->has(name, nameClass, rules_)) return;
    std::optional<platform::RawValue> old;
    if (match == Names::Match::Exact) old = noted_.known->values[position];
    // Its change comes after the next one: its block goes first, as the
    // journal lists the blocks of later changes first.
    ahead_.insert(0, old ? regValueBlock(noted_.keyName, *old) : regRemovedValueBlock(noted_.keyName, name));
    noted_.recorded->add(name, nameClass, std::move(old));
    noted_.name = name;
}

void RecordingRegistry::record(const std::string& block) {
    // Kept until written, so that a refused write leaves them to go first next time.
    log_.record(ahead_ + block);
    ahead_.clear();
}

void RecordingRegistry::flush() {
    if (ahead_.empty()) return;
    log_.record(ahead_);
    ahead_.clear();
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
        for (const auto& [name, old] : it->second.entries()) {
            const std::string folded = rules_.sortKey(name);
            auto& values = node->values;
            const auto found = std::find_if(values.begin(), values.end(),
                                            [&](const auto& value) { return rules_.sortKey(value.name) == folded; });
            if (found != values.end()) values.erase(found);
            if (old) values.push_back(*old);
        }
    }
}

}  // namespace tilvar
