#include <gtest/gtest.h>

#include <algorithm>

#include "app/infobases/titles_key.h"
#include "app_fixture.h"
#include "platform/error.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;

const AccountRoot kOwn{Hive::CurrentUser, ""};

std::vector<std::string> titles(const TitlesRead& read) {
    std::vector<std::string> out;
    for (const auto& e : read.entries) out.push_back(e.title + "=" + e.path);
    return out;
}

TEST(TitlesList, RowsAreSortedByTitleWithTheirPaths) {
    Machine m;
    m.title(Hive::CurrentUser, "", "D:\\B\\", "Beta");
    m.title(Hive::CurrentUser, "", "C:\\A\\", "alpha");
    m.title(Hive::CurrentUser, "", "E:\\C\\", "Gamma");
    EXPECT_EQ(titles(readTitles(m.registry, m.rules, kOwn)),
              (std::vector<std::string>{"alpha=C:\\A\\", "Beta=D:\\B\\", "Gamma=E:\\C\\"}));
}

TEST(TitlesList, CyrillicTitlesSortByTheLanguageIgnoringCase) {
    Machine m;
    m.title(Hive::CurrentUser, "", "C:\\3\\", "Я последняя");
    m.title(Hive::CurrentUser, "", "C:\\2\\", "ёлка");
    m.title(Hive::CurrentUser, "", "C:\\1\\", "а первая");
    m.title(Hive::CurrentUser, "", "C:\\4\\", "Бета");
    m.title(Hive::CurrentUser, "", "C:\\5\\", "");
    EXPECT_EQ(titles(readTitles(m.registry, m.rules, kOwn)),
              (std::vector<std::string>{"=C:\\5\\", "а первая=C:\\1\\", "Бета=C:\\4\\", "ёлка=C:\\2\\",
                                        "Я последняя=C:\\3\\"}));
}

TEST(TitlesList, MissingKeyOrNoRootReadsEmpty) {
    Machine m;
    EXPECT_TRUE(readTitles(m.registry, m.rules, kOwn).entries.empty());
    m.title(Hive::CurrentUser, "", "C:\\A\\", "alpha");
    const int before = m.registry.opens();
    EXPECT_TRUE(readTitles(m.registry, m.rules, std::nullopt).entries.empty());
    EXPECT_EQ(m.registry.opens(), before);  // nothing is looked for without a root
}

// Access denied is not "no infobases": the list stays empty and says why.
TEST(TitlesList, AKeyThatCannotBeOpenedIsToldNotTakenForAMissingOne) {
    Machine m;
    m.addAccount("admin", "S-1-5-21-7-500", true);
    m.title(Hive::CurrentUser, "", "C:\\A\\", "alpha");
    m.registry.denyKey(Hive::CurrentUser, kTitles, "Раздел \"Titles\": Отказано в доступе.");
    EXPECT_THROW(readTitles(m.registry, m.rules, kOwn), platform::PlatformError);

    m.start();
    EXPECT_TRUE(m.rows().empty());
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Error), std::vector<std::string>{"Раздел \"Titles\": Отказано в доступе."});
    EXPECT_EQ(m.window->statusLine.text(), "Всего информационных баз: 0 , помечено: 0");
}

TEST(TitlesList, NonStringValueIsNamedAndTheOthersStayParallel) {
    Machine m;
    m.title(Hive::CurrentUser, "", "C:\\B\\", "b");
    m.registry.setValue(Hive::CurrentUser, kTitles, "C:\\Odd\\", "7", platform::headless::MemoryRegistry::Type::Dword);
    m.title(Hive::CurrentUser, "", "C:\\A\\", "a");
    const TitlesRead read = readTitles(m.registry, m.rules, kOwn);
    EXPECT_EQ(titles(read), (std::vector<std::string>{"a=C:\\A\\", "b=C:\\B\\"}));
    ASSERT_EQ(read.errors.size(), 1u);
    EXPECT_NE(read.errors[0].find("C:\\Odd\\"), std::string::npos);
}

// The list read by several threads is the list read by one: the same rows
// in the same order, titles equal but for letter case kept in the key's
// order, each non-string value named once, a value rewritten longer while
// the key is read taken whole; runs of more values than one call reads;
// read with every value as stored as well, the same list, and the values
// as one pass over the key gives them.
TEST(TitlesList, ReadBySeveralThreadsGivesWhatOneThreadGives) {
    const auto fill = [](Machine& m) {
        for (int i = 0; i < 1300; ++i) {
            const std::string n = std::to_string(i);
            if (i % 7 == 3)
                m.registry.setValue(Hive::CurrentUser, kTitles, "C:\\Odd" + n + "\\", n,
                                    platform::headless::MemoryRegistry::Type::Dword);
            else
                m.title(Hive::CurrentUser, "", "C:\\1C\\" + n + "\\",
                        i % 3 == 0 ? "Склад" : i % 3 == 1 ? "СКЛАД" : "база " + std::to_string(i % 11));
        }
        m.registry.beforeRead = [&m](std::size_t position) {
            if (position == 151) m.title(Hive::CurrentUser, "", "C:\\1C\\151\\", "Склад " + std::string(3000, 'x'));
        };
    };
    Machine single;
    fill(single);
    const TitlesRead expected = readTitles(single.registry, single.rules, kOwn, 1);
    ASSERT_EQ(expected.entries.size() + expected.errors.size(), 1300u);
    ASSERT_TRUE(std::any_of(expected.entries.begin(), expected.entries.end(),
                            [](const InfobaseEntry& e) { return e.path == "C:\\1C\\151\\" && e.title.size() > 3000; }));
    // The order is the key's string values stably sorted by their titles' sort keys.
    std::vector<InfobaseEntry> sorted;
    for (const auto& value : single.registry.find(Hive::CurrentUser, kTitles)->values)
        if (value.type == platform::headless::MemoryRegistry::Type::String) sorted.push_back({value.data, value.name});
    std::stable_sort(sorted.begin(), sorted.end(), [&](const InfobaseEntry& a, const InfobaseEntry& b) {
        return single.rules.sortKey(a.title) < single.rules.sortKey(b.title);
    });
    EXPECT_EQ(titles(expected), titles(TitlesRead{sorted, {}, {}, {}}));
    for (const bool keepRaw : {false, true})
        for (unsigned threads : {1u, 2u, 3u, 8u, 0u}) {
            SCOPED_TRACE(std::to_string(threads) + (keepRaw ? " threads, raw" : " threads"));
            Machine m;
            fill(m);
            const TitlesRead read = readTitles(m.registry, m.rules, kOwn, threads, keepRaw);
            EXPECT_EQ(titles(read), titles(expected));
            EXPECT_EQ(read.errors, expected.errors);
            if (!keepRaw) {
                EXPECT_TRUE(read.raw.empty());
                continue;
            }
            m.registry.beforeRead = nullptr;
            EXPECT_EQ(read.raw, m.registry.openForRead(Hive::CurrentUser, kTitles)->rawValues());
        }
}

TEST(AccountRoot, OwnAccountByExactNameOthersByTheirLoadedHive) {
    const std::string me = "Admin";
    const auto own = accountRootOf({"Admin", "S-1-5-21-9-1000", true, {}}, me);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->hive, Hive::CurrentUser);
    EXPECT_EQ(titlesKeyOf(*own), kTitles);

    const auto cased = accountRootOf({"admin", "S-1-5-21-9-1001", true, {}}, me);
    ASSERT_TRUE(cased);
    EXPECT_EQ(cased->hive, Hive::Users);
    EXPECT_EQ(titlesKeyOf(*cased), std::string("S-1-5-21-9-1001\\") + kTitles);

    EXPECT_FALSE(accountRootOf({"ghost", "", true, {}}, me));
}

TEST(AccountRoot, ReachableMeansOwnOrHiveLoaded) {
    Machine m;
    m.registry.createKey(Hive::Users, "S-1-5-21-9-1001");
    EXPECT_TRUE(isReachable(m.registry, {"Admin", "", true, {}}, "Admin"));
    EXPECT_TRUE(isReachable(m.registry, {"buh", "S-1-5-21-9-1001", true, {}}, "Admin"));
    EXPECT_FALSE(isReachable(m.registry, {"kadry", "S-1-5-21-9-1002", true, {}}, "Admin"));
    // A loaded hive that may not be opened is loaded all the same: reading it tells why.
    m.registry.denyKey(Hive::Users, "S-1-5-21-9-1003", "Отказано в доступе.");
    EXPECT_TRUE(isReachable(m.registry, {"sklad", "S-1-5-21-9-1003", true, {}}, "Admin"));
    const int before = m.registry.opens();
    EXPECT_FALSE(isReachable(m.registry, {"ghost", "", true, {}}, "Admin"));
    EXPECT_EQ(m.registry.opens(), before);  // HKEY_USERS itself is never opened
}

}  // namespace
