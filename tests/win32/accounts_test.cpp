/*
 * Checks the Windows accounts backend against the machine the tests run on. The expected SID and
 * domain come from the process token and the system's own lookup, so no account name or SID is
 * fixed here. Enumeration is followed page by page to its end and must include the current user. A
 * server and an account that do not exist show how failure is reported: a Failed page without
 * users, and an empty SID.
 */
#include <gtest/gtest.h>

#include "peers.h"
#include "platform/text.h"
#include "platform/win32/backends.h"
#include "platform/win32/handles.h"

#include <lm.h>
#include <sddl.h>

#include <vector>

namespace {

using platform::narrow;
using platform::UserPage;
using platform::UserRecord;

// Every page of the local machine's normal accounts.
std::vector<UserRecord> allUsers(platform::Accounts& accounts, UserPage::Status& last) {
    std::vector<UserRecord> users;
    std::uint32_t resume = 0;
    // The resume value is kept between calls to carry the enumeration on. The limit ends the loop
    // if the backend reports MoreData forever; the caller then sees MoreData as the last status,
    // not Done.
    for (int page = 0; page < 1000; ++page) {
        UserPage result = accounts.enumerateUsers("", resume);
        // Added before the status is looked at, because the final page can hold users too.
        users.insert(users.end(), result.users.begin(), result.users.end());
        last = result.status;
        if (result.status != UserPage::Status::MoreData) break;
    }
    return users;
}

class AccountsTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::Accounts> accounts_ = platform::win32::makeAccounts();
    const std::unique_ptr<platform::TextRules> rules_ = platform::win32::makeTextRules();
};

TEST_F(AccountsTest, EnumerationListsTheCurrentUserAsANormalAccount) {
    const std::string me = accounts_->currentUserName();
    ASSERT_FALSE(me.empty());

    // Twice: the second run goes at whatever level the first one settled on.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        UserPage::Status last = UserPage::Status::Failed;
        const std::vector<UserRecord> users = allUsers(*accounts_, last);
        EXPECT_EQ(last, UserPage::Status::Done);
        const UserRecord* found = nullptr;
        // Windows account names ignore case, so the two sources may spell the same name
        // differently.
        for (const auto& user : users)
            if (rules_->equalNoCase(user.name, me)) found = &user;
        ASSERT_NE(found, nullptr) << me;
        EXPECT_TRUE(found->flags & UF_NORMAL_ACCOUNT) << std::hex << found->flags;
    }
}

TEST_F(AccountsTest, UnknownServerFails) {
    std::uint32_t resume = 0;
    const UserPage page = accounts_->enumerateUsers("\\\\tilvar-no-such-server.invalid", resume);
    EXPECT_EQ(page.status, UserPage::Status::Failed);
    EXPECT_TRUE(page.users.empty());
}

TEST_F(AccountsTest, SidOfTheCurrentUserIsThatOfTheProcessToken) {
    const std::string sid = accounts_->lookupSid(accounts_->currentUserName());
    EXPECT_EQ(sid.rfind("S-1-5-", 0), 0u) << sid;
    EXPECT_EQ(sid, narrow(peers::processUserSid()));
}

TEST_F(AccountsTest, SidOfAnUnknownAccountIsEmpty) {
    EXPECT_EQ(accounts_->lookupSid("tilvar-нет-такого"), "");
}

TEST_F(AccountsTest, DomainIsTheOneTheSystemGivesForTheTokensSid) {
    // ConvertStringSidToSidW allocates the SID with LocalAlloc, so it needs an owner that frees it
    // the matching way.
    platform::win32::LocalBuffer<void> sid;
    ASSERT_TRUE(ConvertStringSidToSidW(peers::processUserSid().c_str(), sid.put()));
    wchar_t name[256];
    wchar_t domain[256];
    // Both lengths are counted in characters, not bytes, and match the arrays above.
    DWORD nameLength = 256;
    DWORD domainLength = 256;
    SID_NAME_USE use;
    ASSERT_TRUE(LookupAccountSidW(nullptr, sid.get(), name, &nameLength, domain, &domainLength, &use));

    // Without this, two empty strings would pass the comparison below.
    EXPECT_FALSE(std::wstring(domain).empty());
    EXPECT_EQ(accounts_->currentUserDomain(), narrow(domain));
}

}  // namespace
