/*
 * Builds the list of local accounts and looks names up in it. buildAccountList takes the users
 * from listLocalUsers, which drops disabled and hidden ones, and adds a SID to each; remembered
 * passwords start out empty and are set later. AccountList::find keeps a lazily built index beside
 * the entries, which must be cleared whenever positions or names change.
 */
#include "local_accounts.h"

#include <algorithm>

namespace tilvar {

namespace {

std::vector<std::string> hiddenAccountNames(platform::Registry& registry) {
    auto key = registry.openForRead(platform::Hive::LocalMachine, kHiddenAccountsKey);
    return key ? key->valueNames() : std::vector<std::string>{};
}

// A machine with many accounts answers in pages; a page that fails spoils
// the whole enumeration, as a partial list would pass for a complete one.
std::vector<platform::UserRecord> enumerateAll(platform::Accounts& accounts, const std::string& server) {
    std::vector<platform::UserRecord> all;
    std::uint32_t resume = 0;
    for (;;) {
        const std::uint32_t before = resume;
        // resume carries the position from one page to the next; the copy in before shows whether
        // this call moved it.
        platform::UserPage page = accounts.enumerateUsers(server, resume);
        if (page.status == platform::UserPage::Status::Failed) return {};
        all.insert(all.end(), page.users.begin(), page.users.end());
        if (page.status == platform::UserPage::Status::Done) return all;
        // A "more data" answer that makes no progress would never end.
        if (page.users.empty() && resume == before) return {};
    }
}

}  // namespace

std::vector<LocalUser> listLocalUsers(platform::Accounts& accounts, platform::Registry& registry,
                                     const platform::TextRules& rules, const std::string& server) {
    const std::vector<std::string> hidden = hiddenAccountNames(registry);
    std::vector<LocalUser> users;
    for (const auto& record : enumerateAll(accounts, server)) {
        if (record.flags & platform::kAccountDisabled) continue;
        // The value names under the hidden accounts key are the account names; their data is not
        // read, so being listed there is enough to hide an account.
        const bool isHidden = std::any_of(hidden.begin(), hidden.end(), [&](const std::string& name) {
            return rules.equalNoCase(name, record.name);
        });
        if (isHidden) continue;
        users.push_back({record.name, (record.flags & platform::kPasswordNotRequired) == 0});
    }
    return users;
}

std::string userSid(platform::Accounts& accounts, const std::string& name) {
    return accounts.lookupSid(name);
}

std::vector<std::string> AccountList::names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const auto& entry : entries_) names.push_back(entry.name);
    return names;
}

int AccountList::find(const std::string& name, const platform::TextRules& rules) const {
    // The rules are compared by address: sort keys made by one object are not looked up with those
    // of another, and a different object rebuilds the index.
    if (byName_.empty() || indexedWith_ != &rules) {
        byName_.clear();
        // try_emplace keeps the position stored first, so of entries 2 and 5 with equal sort keys,
        // 2 is found.
        for (std::size_t i = 0; i < entries_.size(); ++i)
            byName_.try_emplace(rules.sortKey(entries_[i].name), static_cast<int>(i));
        indexedWith_ = &rules;
    }
    const auto found = byName_.find(rules.sortKey(name));
    return found == byName_.end() ? -1 : found->second;
}

AccountList buildAccountList(platform::Accounts& accounts, platform::Registry& registry,
                             const platform::TextRules& rules, const std::string& server) {
    std::vector<AccountEntry> entries;
    for (const auto& user : listLocalUsers(accounts, registry, rules, server))
        entries.push_back({user.name, userSid(accounts, user.name), user.passwordRequired, {}});
    return AccountList(std::move(entries));
}

}  // namespace tilvar
