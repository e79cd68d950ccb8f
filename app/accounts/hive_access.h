#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/accounts/account_root.h"
#include "app/accounts/local_accounts.h"
#include "platform/files.h"
#include "platform/hive_files.h"
#include "platform/registry.h"

namespace tilvar {

inline constexpr const char* kProfileListKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
// The folder of the default profile when ProfileList does not name one.
inline constexpr const char* kDefaultProfileFolder = "%SystemDrive%\\Users\\Default";
inline constexpr const char* kHiveFileName = "NTUSER.DAT";
// Loaded hives are named "Tilvar-<SID>" or "Tilvar-Default": never the bare
// SID, under which Windows loads the hive of a user who logs on.
inline constexpr const char* kLoadedHivePrefix = "Tilvar-";

// How an account's hive is reached, in the order they are tried.
enum class HiveSource {
    Running,  // the account that runs the program: its own hive
    Loaded,   // loaded under its SID: the user is logged on, or a holder runs
    File,     // loaded, or loadable, from its profile's hive file
    None,     // only through its password and a profile holder
};

class HiveAccess;

// Keeps a hive loaded from its file for as long as it is held; letting go
// of the last lease of a hive unloads it. Empty for hives that need none.
// No lease may outlive the HiveAccess that gave it.
class HiveLease {
public:
    HiveLease() = default;
    HiveLease(HiveLease&& other) noexcept;
    HiveLease& operator=(HiveLease&& other) noexcept;
    HiveLease(const HiveLease&) = delete;
    HiveLease& operator=(const HiveLease&) = delete;
    ~HiveLease() { release(); }

    explicit operator bool() const { return access_ != nullptr; }

private:
    friend class HiveAccess;
    HiveLease(HiveAccess& access, std::string key) : access_(&access), key_(std::move(key)) {}
    void release() noexcept;

    HiveAccess* access_ = nullptr;
    std::string key_;
};

// Where an account's keys are, and what keeps them there until the work on
// the account ends. Keys opened below the root must be closed before the
// lease goes, or the hive cannot be unloaded.
struct ReachedAccount {
    AccountRoot root;
    HiveLease lease;
};

// Reaches accounts without their passwords: the running account, hives
// loaded under their SIDs, and, where the program may load hive files, the
// hives of profiles from their files. Window-free, for the main window and
// the command line alike.
class HiveAccess {
public:
    // Without hive files (null) every account that is not loaded needs its
    // password.
    HiveAccess(platform::Registry& registry, platform::HiveFiles* hiveFiles, platform::Files& files)
        : registry_(registry), hiveFiles_(hiveFiles), files_(files) {}
    HiveAccess(const HiveAccess&) = delete;
    HiveAccess& operator=(const HiveAccess&) = delete;
    // Whatever is still loaded is unloaded, however the program ends.
    ~HiveAccess() { unloadAll(); }

    // Once, at start: hive files are used only when both privileges could
    // be enabled.
    void enablePrivileges();
    bool privileged() const { return privileged_; }

    // The entry of the default profile, which every new account's hive is
    // copied from; none unless privileged and its hive file exists.
    std::optional<AccountEntry> defaultProfile();

    // Tested afresh at each call; nothing is loaded by it.
    HiveSource sourceOf(const AccountEntry& account, const std::string& currentUser);
    // The account's root when it can be reached without a password; a hive
    // file is loaded for it unless a lease holds it already. None for an
    // account that needs its password, and when the load is refused (told
    // by takeMessages; nothing is changed then).
    std::optional<ReachedAccount> reach(const AccountEntry& account, const std::string& currentUser);

    // Unloads every hive loaded from its file that no lease holds.
    void unloadAll();
    // Refused loads and failed unloads since the last call, each naming
    // the account, in order.
    std::vector<std::string> takeMessages();

private:
    friend class HiveLease;
    struct LoadedHive {
        std::string name;     // the key under HKEY_USERS
        std::string account;  // for the messages
        int leases = 0;
    };

    static std::string keyOf(const AccountEntry& account);
    std::string hiveFileOf(const AccountEntry& account);
    std::string expandedValue(const std::string& key, const std::string& value);
    void release(const std::string& key) noexcept;
    // False, and told, when the unload failed twice; the hive stays loaded.
    bool unload(const LoadedHive& hive) noexcept;

    platform::Registry& registry_;
    platform::HiveFiles* hiveFiles_;
    platform::Files& files_;
    bool privileged_ = false;
    std::map<std::string, LoadedHive> loaded_;  // by keyOf
    std::vector<std::string> messages_;
};

}  // namespace tilvar
