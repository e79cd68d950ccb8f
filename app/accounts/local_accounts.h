#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/accounts.h"
#include "platform/registry.h"
#include "platform/secret.h"
#include "platform/text_rules.h"

namespace tilvar {

struct AccountEntry {
    std::string name;
    std::string sid;  // empty when the lookup failed: such an account is never reachable
    bool passwordRequired = true;
    std::string rememberedPassword;
    bool defaultProfile = false;  // the profile new accounts start from, not an account
};

struct LocalUser {
    std::string name;
    bool passwordRequired = true;
};

// Accounts named under this key are left out of every list.
inline constexpr const char* kHiddenAccountsKey =
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\SpecialAccounts\\UserList";

// The enabled, not hidden normal accounts in enumeration order. A failed
// enumeration gives an empty list; a long one is read page by page.
std::vector<LocalUser> listLocalUsers(platform::Accounts& accounts, platform::Registry& registry,
                                     const platform::TextRules& rules, const std::string& server);

std::string userSid(platform::Accounts& accounts, const std::string& name);

// The account list, parallel to the rows of the account selector.
class AccountList {
public:
    AccountList() = default;
    explicit AccountList(std::vector<AccountEntry> entries) : entries_(std::move(entries)) {}
    AccountList(const AccountList&) = default;
    AccountList(AccountList&&) = default;
    AccountList& operator=(const AccountList&) = default;
    AccountList& operator=(AccountList&&) = default;
    // The remembered passwords do not outlive the list in memory.
    ~AccountList() {
        for (auto& entry : entries_) platform::wipe(entry.rememberedPassword);
    }

    const std::vector<AccountEntry>& entries() const { return entries_; }
    int size() const { return static_cast<int>(entries_.size()); }
    const AccountEntry& at(int index) const { return entries_.at(static_cast<std::size_t>(index)); }
    std::vector<std::string> names() const;
    // Position of the name, letter case aside (the first, of two such); -1
    // when absent. Found through an index of the names' sort keys, made at
    // the first call and kept until the list changes, so that a run over
    // every account costs no more per account however many there are.
    int find(const std::string& name, const platform::TextRules& rules) const;
    void add(AccountEntry entry) {
        entries_.push_back(std::move(entry));
        byName_.clear();
    }
    void setRememberedPassword(int index, std::string password) {
        entries_.at(static_cast<std::size_t>(index)).rememberedPassword = std::move(password);
    }

private:
    std::vector<AccountEntry> entries_;
    mutable std::unordered_map<std::string, int> byName_;  // sort key -> position
    mutable const platform::TextRules* indexedWith_ = nullptr;
};

// Names, flags and SIDs of the local accounts, in enumeration order.
AccountList buildAccountList(platform::Accounts& accounts, platform::Registry& registry,
                             const platform::TextRules& rules, const std::string& server);

}  // namespace tilvar
