/*
 * Checks how the accounts offered by the program are gathered and then looked up by name.
 * listLocalUsers() reads pages of users from a scripted account source, drops disabled ones by
 * their flags and hidden ones by a registry key, and keeps the order in which they came.
 * AccountList is tested separately as a list searched by name, with the position as the result.
 */
#include <gtest/gtest.h>

#include "app/accounts/local_accounts.h"
#include "app_fixture.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;
using platform::UserPage;

std::vector<std::string> names(const std::vector<LocalUser>& users) {
    std::vector<std::string> out;
    for (const auto& user : users) out.push_back(user.name);
    return out;
}

TEST(LocalAccounts, DisabledAndHiddenAccountsAreLeftOutInEnumerationOrder) {
    Machine m;
    m.accounts.setUsers({{"zeta", 0},
                         {"Гость", platform::kAccountDisabled},
                         {"alpha", 0},
                         {"HelpAssistant", 0},
                         {"Бухгалтер", 0},
                         {"Скрытый", 0}});
    // The value's name is the account's name, matched with letter case aside.
    m.registry.setValue(Hive::LocalMachine, kHiddenAccountsKey, "helpassistant", "1");
    m.registry.setValue(Hive::LocalMachine, kHiddenAccountsKey, "СКРЫТЫЙ", "0");  // data is not looked at
    const auto users = listLocalUsers(m.accounts, m.registry, m.rules, "OFFICE-PC");
    EXPECT_EQ(names(users), (std::vector<std::string>{"zeta", "alpha", "Бухгалтер"}));
    // The given server name reaches the account source unchanged, and it is asked once for this
    // single page.
    EXPECT_EQ(m.accounts.serversAsked, std::vector<std::string>{"OFFICE-PC"});
}

TEST(LocalAccounts, PasswordNotRequiredFlag) {
    Machine m;
    // admin has flags set as well, so the second result does not rest on a zero flag word.
    m.accounts.setUsers({{"kiosk", platform::kPasswordNotRequired}, {"admin", 0x0201}});
    const auto users = listLocalUsers(m.accounts, m.registry, m.rules, "");
    ASSERT_EQ(users.size(), 2u);
    EXPECT_FALSE(users[0].passwordRequired);
    EXPECT_TRUE(users[1].passwordRequired);
}

TEST(LocalAccounts, LongEnumerationIsReadPageByPage) {
    Machine m;
    // MoreData means another page must be asked for; Done ends the reading, and its own users
    // still count.
    m.accounts.pages = {{UserPage::Status::MoreData, {{"u1", 0}, {"u2", 0}}},
                        {UserPage::Status::MoreData, {{"u3", 0}}},
                        {UserPage::Status::Done, {{"u4", 0}}}};
    EXPECT_EQ(names(listLocalUsers(m.accounts, m.registry, m.rules, "")),
              (std::vector<std::string>{"u1", "u2", "u3", "u4"}));
}

TEST(LocalAccounts, AFailedPageGivesAnEmptyList) {
    Machine m;
    m.accounts.pages = {{UserPage::Status::MoreData, {{"u1", 0}}}, {UserPage::Status::Failed, {}}};
    // u1 was read before the failure and is dropped with the rest, so a partial list is not passed
    // off as the full one.
    EXPECT_TRUE(listLocalUsers(m.accounts, m.registry, m.rules, "").empty());
}

TEST(AccountList, FindIgnoresLetterCase) {
    AccountList list({{"Администратор", "S-1-5-21-1-500", true, {}}, {"user", "", true, {}}});
    platform::headless::FoldingTextRules rules;
    EXPECT_EQ(list.find("администратор", rules), 0);
    EXPECT_EQ(list.find("USER", rules), 1);
    // -1 stands for not found, so a caller must test for it before using the result as an index.
    EXPECT_EQ(list.find("nobody", rules), -1);
    // An account added after a search is found too (the default profile
    // joins the list so); of two names alike, the first.
    list.add({"Nobody", "S-1-5-21-1-1003", true, {}});
    list.add({"NOBODY", "S-1-5-21-1-1004", true, {}});
    // The two new accounts take positions 2 and 3 and differ only in letter case. The earlier miss
    // for this name must not be remembered.
    EXPECT_EQ(list.find("nobody", rules), 2);
    // A copy made after searches and additions answers searches by itself.
    EXPECT_EQ(AccountList(list).find("User", rules), 1);
}

}  // namespace
