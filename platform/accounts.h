#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Flags of a user record as the platform's account database gives them.
inline constexpr std::uint32_t kAccountDisabled = 0x0002;   // UF_ACCOUNTDISABLE
inline constexpr std::uint32_t kPasswordNotRequired = 0x0020;  // UF_PASSWD_NOTREQD

struct UserRecord {
    std::string name;
    std::uint32_t flags = 0;
};

// One request of a resumable enumeration of the normal accounts.
struct UserPage {
    enum class Status { Done, MoreData, Failed };
    Status status = Status::Failed;
    std::vector<UserRecord> users;
};

class Accounts {
public:
    virtual ~Accounts() = default;
    // Name of the account that runs the program; empty on failure.
    virtual std::string currentUserName() = 0;
    // Domain part of the running account's identity; empty on failure.
    virtual std::string currentUserDomain() = 0;
    // One request of at most about 64 KiB of records. `resume` starts at 0
    // and is advanced by the call; MoreData means call again with it.
    virtual UserPage enumerateUsers(const std::string& server, std::uint32_t& resume) = 0;
    // String form of the account's SID (S-1-5-...), empty when the lookup fails.
    virtual std::string lookupSid(const std::string& name) = 0;
};

}  // namespace platform
