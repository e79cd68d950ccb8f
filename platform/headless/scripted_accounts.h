#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/accounts.h"

namespace platform::headless {

// The account database as a test describes it: who runs the program, the
// pages the enumeration answers with, and the SIDs.
class ScriptedAccounts : public Accounts {
public:
    std::string userName, domain;
    std::vector<UserPage> pages;  // answered in order, one per request
    std::map<std::string, std::string> sids;
    std::vector<std::string> serversAsked;

    // One page holding every user, for the common case.
    void setUsers(std::vector<UserRecord> users) { pages = {{UserPage::Status::Done, std::move(users)}}; }

    std::string currentUserName() override { return userName; }
    std::string currentUserDomain() override { return domain; }
    UserPage enumerateUsers(const std::string& server, std::uint32_t& resume) override {
        serversAsked.push_back(server);
        if (resume >= pages.size()) return {};
        return pages[resume++];
    }
    std::string lookupSid(const std::string& name) override {
        const auto it = sids.find(name);
        return it == sids.end() ? std::string() : it->second;
    }
};

}  // namespace platform::headless
