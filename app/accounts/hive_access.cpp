/*
 * Reaches accounts' registry keys, loading a profile's hive file under HKEY_USERS where the hive
 * is not there already. reach takes the way in from sourceOf, loads the file unless loaded_ has
 * the hive, and hands out a HiveLease that counts as one use; the last lease to go starts the
 * unload. enablePrivileges must run first, since hiveFileOf finds nothing until it has succeeded.
 * Refused loads and failed unloads are gathered in messages_ until takeMessages empties it.
 */
#include "hive_access.h"

#include <algorithm>
#include <utility>

#include "platform/error.h"

namespace tilvar {

namespace {

constexpr const char* kDefaultProfileName = "Новые пользователи (профиль по умолчанию)";
constexpr const char* kDefaultKey = "Default";

// Value names are ASCII here, and the registry ignores their letter case.
bool sameName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

}  // namespace

HiveLease::HiveLease(HiveLease&& other) noexcept
    : access_(std::exchange(other.access_, nullptr)), key_(std::move(other.key_)) {}

HiveLease& HiveLease::operator=(HiveLease&& other) noexcept {
    if (this != &other) {
        // The lease held so far is given back first; otherwise its count would never reach zero,
        // and even unloadAll would pass its hive over.
        release();
        access_ = std::exchange(other.access_, nullptr);
        key_ = std::move(other.key_);
    }
    return *this;
}

void HiveLease::release() noexcept {
    // access_ is cleared before the call, so a lease gives back its use once, however often
    // release runs.
    if (HiveAccess* access = std::exchange(access_, nullptr)) access->release(key_);
}

void HiveAccess::enablePrivileges() { privileged_ = hiveFiles_ && hiveFiles_->enablePrivileges(); }

std::optional<AccountEntry> HiveAccess::defaultProfile() {
    AccountEntry entry{kDefaultProfileName, {}, false, {}, true};
    if (hiveFileOf(entry).empty()) return std::nullopt;
    return entry;
}

std::string HiveAccess::keyOf(const AccountEntry& account) {
    return account.defaultProfile ? kDefaultKey : account.sid;
}

std::string HiveAccess::expandedValue(const std::string& key, const std::string& value) {
    const auto opened = registry_.openForRead(platform::Hive::LocalMachine, key);
    if (!opened) return {};
    // The names are searched before reading, so an absent value gives an empty string, just as an
    // absent key does.
    for (const auto& name : opened->valueNames())
        if (sameName(name, value)) return hiveFiles_->expandVariables(opened->readString(name));
    return {};
}

std::string HiveAccess::hiveFileOf(const AccountEntry& account) {
    // privileged_ is true only when hiveFiles_ is not null, so this test also covers the unchecked
    // uses of that pointer below and in expandedValue.
    if (!privileged_ || (!account.defaultProfile && account.sid.empty())) return {};
    try {
        std::string folder;
        if (account.defaultProfile) {
            folder = expandedValue(kProfileListKey, kDefaultKey);
            if (folder.empty()) folder = hiveFiles_->expandVariables(kDefaultProfileFolder);
        } else {
            folder = expandedValue(std::string(kProfileListKey) + "\\" + account.sid, "ProfileImagePath");
        }
        if (folder.empty()) return {};
        // Both spellings of the folder end alike: "C:\Users\Default" and "C:\Users\Default\" give
        // "C:\Users\Default\NTUSER.DAT".
        if (folder.back() != '\\') folder += '\\';
        const std::string file = folder + kHiveFileName;
        return files_.fileExists(file) ? file : std::string();
    } catch (const platform::PlatformError&) {
        // A profile that cannot be looked at leaves the account to its
        // password, as on a machine where hive files are not used.
        return {};
    }
}

HiveSource HiveAccess::sourceOf(const AccountEntry& account, const std::string& currentUser) {
    // The default profile's name is a display text, so its matching the user's name must not count
    // as the running account.
    if (!account.defaultProfile && account.name == currentUser) return HiveSource::Running;
    if (!account.sid.empty() && registry_.keyExists(platform::Hive::Users, account.sid)) return HiveSource::Loaded;
    if (loaded_.count(keyOf(account)) || !hiveFileOf(account).empty()) return HiveSource::File;
    return HiveSource::None;
}

std::optional<ReachedAccount> HiveAccess::reach(const AccountEntry& account, const std::string& currentUser) {
    switch (sourceOf(account, currentUser)) {
        case HiveSource::Running:
        case HiveSource::Loaded:
            // The root has a value in both cases: Running matches by name, and Loaded was chosen
            // only for a SID that is not empty.
            return ReachedAccount{*accountRootOf(account, currentUser), {}};
        case HiveSource::None:
            return std::nullopt;
        case HiveSource::File:
            break;
    }
    const std::string key = keyOf(account);
    auto found = loaded_.find(key);
    if (found == loaded_.end()) {
        LoadedHive hive{kLoadedHivePrefix + key, account.name, 0};
        const std::string file = hiveFileOf(account);
        try {
            // The file may have gone since sourceOf saw it; throwing here sends that case through
            // the same message as a refused load.
            if (file.empty()) throw platform::PlatformError("Файл профиля не найден");
            hiveFiles_->load(hive.name, file);
        } catch (const platform::PlatformError& error) {
            messages_.push_back("Реестр пользователя \"" + account.name + "\" не загружен из файла профиля: " +
                                error.what());
            return std::nullopt;
        }
        found = loaded_.emplace(key, std::move(hive)).first;
    }
    ++found->second.leases;
    return ReachedAccount{AccountRoot{platform::Hive::Users, found->second.name + "\\"}, HiveLease(*this, key)};
}

void HiveAccess::release(const std::string& key) noexcept {
    const auto found = loaded_.find(key);
    // With two leases the first release leaves 1 and stops; the second reaches 0 and unloads.
    // After a failed unload the entry stays at 0, so a later reach uses it again without loading.
    if (found == loaded_.end() || --found->second.leases > 0) return;
    if (unload(found->second)) loaded_.erase(found);
}

bool HiveAccess::unload(const LoadedHive& hive) noexcept {
    std::string failure;
    // A failure may be passing (a scan holding the file a moment): once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            hiveFiles_->unload(hive.name);
            return true;
        } catch (const std::exception& error) {
            failure = error.what();
        }
    }
    try {
        messages_.push_back("Реестр пользователя \"" + hive.account + "\" не выгружен в файл профиля: " + failure);
    } catch (...) {
        // Out of memory: the hive stays loaded and is tried again at the end.
    }
    return false;
}

void HiveAccess::unloadAll() {
    // Hives still leased stay in the map, as do those whose unload fails.
    for (auto it = loaded_.begin(); it != loaded_.end();)
        it = it->second.leases == 0 && unload(it->second) ? loaded_.erase(it) : std::next(it);
}

std::vector<std::string> HiveAccess::takeMessages() { return std::exchange(messages_, {}); }

}  // namespace tilvar
