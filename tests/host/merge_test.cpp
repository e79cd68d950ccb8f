#include <gtest/gtest.h>

#include <map>

#include "app/actions/merge.h"
#include "platform/error.h"
#include "platform/headless/folding_text_rules.h"
#include "platform/headless/memory_registry.h"

namespace {

using namespace tilvar;
using platform::Hive;
using Values = std::map<std::string, std::string>;  // path -> title

constexpr const char* kSid = "S-1-5-21-7-1001";

// One account's Titles key in memory, merged into as an action step would.
struct Account {
    platform::headless::FoldingTextRules rules;
    platform::headless::MemoryRegistry registry;
    AccountRoot root{Hive::Users, std::string(kSid) + "\\"};
    std::string name = "Бухгалтер";
    std::vector<InfobaseEntry> loaded;
    Report report;

    explicit Account(const Values& before = {}) {
        registry.createKey(Hive::Users, kSid);
        for (const auto& [path, title] : before) registry.setValue(Hive::Users, titlesKeyOf(root), path, title);
        loaded = readTitles(registry, rules, root).entries;
    }
    Account(const Account&) = delete;
    std::unique_ptr<AccountMerge> merger(MergeLimits limits = {}) {
        return std::make_unique<AccountMerge>(rules, target, limits);
    }
    Values values() const {
        Values out;
        if (const auto* key = registry.find(Hive::Users, titlesKeyOf(root)))
            for (const auto& value : key->values) out[value.name] = value.data;
        return out;
    }
    bool hasKey(const std::string& title) const {
        return registry.find(Hive::Users, root.key(kInfobaseKeyPrefix + title)) != nullptr;
    }
    AccountTarget target{name, root, loaded, registry};
};

struct Outcome {
    const char* what;
    Values before;
    MergeLimits limits;
    Values after;  // the key after merging Склад at D:\Склад\ ; `before` when passed over
};

TEST(Merge, OutcomeOfOneEntry) {
    const std::string title = "Склад", path = "D:\\Склад\\";
    const std::vector<Outcome> cases = {
        {"new", {{"C:\\Зарплата\\", "Зарплата"}}, {}, {{"C:\\Зарплата\\", "Зарплата"}, {path, title}}},
        {"path retitled", {{"d:\\склад\\", "Старый склад"}}, {}, {{"d:\\склад\\", title}}},
        {"title moved", {{"C:\\Склад\\", title}, {"E:\\Склад\\", title}}, {}, {{path, title}}},
        {"other letter case stays", {{"C:\\Склад\\", "СКЛАД"}}, {}, {{"C:\\Склад\\", "СКЛАД"}, {path, title}}},
        {"same entry, letter case aside", {{"D:\\СКЛАД\\", "склад"}}, {}, {{"D:\\СКЛАД\\", "склад"}}},
        {"title in one entry, path in another",
         {{path, "Другое"}, {"C:\\Склад\\", title}},
         {},
         {{path, "Другое"}, {"C:\\Склад\\", title}}},
        {"titles kept", {{path, "Старый склад"}}, {.keepTitles = true}, {{path, "Старый склад"}}},
        {"titles kept, title moved", {{"C:\\Склад\\", title}}, {.keepTitles = true}, {{path, title}}},
        {"paths kept", {{"C:\\Склад\\", title}}, {.keepPaths = true}, {{"C:\\Склад\\", title}}},
        {"paths kept, path retitled", {{path, "Старый"}}, {.keepPaths = true}, {{path, title}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Account account(c.before);
        account.merger(c.limits)->merge(title, path, account.report);
        EXPECT_EQ(account.values(), c.after);
        const bool written = c.after != c.before;
        EXPECT_EQ(doneCount(account.report), written ? 1u : 0u);
        // Passed over for what the account has: skipped, naming it; the same
        // entry as the account's is no news at all.
        const bool sameEntry = std::string(c.what).starts_with("same entry");
        EXPECT_EQ(account.report.size(), written || !sameEntry ? 1u : 0u);
        EXPECT_EQ(account.hasKey(title), written);
        if (written) {
            EXPECT_EQ(account.report[0].account, "Бухгалтер");
            EXPECT_EQ(account.report[0].title, title);
            EXPECT_EQ(account.report[0].path, path);
        }
    }
}

TEST(Merge, TestsSeeTheListAsLoadedAndRemovalSeesEarlierWrites) {
    Account account;
    const auto merge = account.merger();
    merge->merge("Склад", "C:\\Склад\\", account.report);
    merge->merge("Склад", "D:\\Склад\\", account.report);
    merge->merge("Склад", "D:\\Склад\\", account.report);  // not in the loaded list, so written again
    EXPECT_EQ(account.values(), (Values{{"D:\\Склад\\", "Склад"}}));
    EXPECT_EQ(account.report.size(), 3u);

    // A path retitled earlier in the run no longer counts for its old title.
    Account other(Values{{"C:\\a\\", "A"}});
    const auto retitle = other.merger();
    retitle->merge("B", "C:\\A\\", other.report);
    retitle->merge("A", "D:\\a\\", other.report);
    EXPECT_EQ(other.values(), (Values{{"C:\\a\\", "B"}, {"D:\\a\\", "A"}}));
}

TEST(Merge, ReadsTheTitlesKeyOnceForTheWholeStep) {
    Values before;
    for (int i = 0; i < 200; ++i) before["C:\\old\\" + std::to_string(i)] = "Старая " + std::to_string(i);
    Account account(before);
    const int opensBefore = account.registry.opens();
    const auto merge = account.merger();
    for (int i = 0; i < 100; ++i) merge->merge("Новая " + std::to_string(i), "D:\\new\\" + std::to_string(i), account.report);
    // One open of the Titles key; of each infobase key a look whether it is
    // there (a key made for a refused write goes again) and one open.
    EXPECT_EQ(account.registry.opens() - opensBefore, 1 + 2 * 100);
    EXPECT_EQ(account.values().size(), 300u);
}

TEST(Merge, InfobaseKeyKeepsItsContentsAndMissingKeysAreCreated) {
    Account account;
    const std::string infobaseKey = account.root.key(std::string(kInfobaseKeyPrefix) + "Склад");
    account.registry.setValue(Hive::Users, infobaseKey + "\\Настройки", "Окно", "1");
    account.registry.setValue(Hive::Users, infobaseKey, "Пользователь", "Иванов");
    account.merger()->merge("Склад", "D:\\Склад\\", account.report);
    EXPECT_EQ(account.registry.find(Hive::Users, infobaseKey)->values.at(0).data, "Иванов");
    EXPECT_NE(account.registry.find(Hive::Users, infobaseKey + "\\Настройки"), nullptr);
    // The hive had no Software key at all: the Titles key and those above it were made.
    EXPECT_EQ(account.values(), (Values{{"D:\\Склад\\", "Склад"}}));

    // A title that would name a key further down is written, with no key made for it.
    account.merger()->merge("Касса\\Север", "E:\\Касса\\", account.report);
    EXPECT_EQ(account.values().at("E:\\Касса\\"), "Касса\\Север");
    EXPECT_FALSE(account.hasKey("Касса"));

    // So is one that names the Titles key itself, in any letter case: no
    // key is looked at or made, whether its sort key came with it or not.
    for (const bool keyed : {false, true}) {
        const auto merge = account.merger();
        const int opensBefore = account.registry.opens();
        const std::string path = keyed ? "F:\\Титулы\\" : "G:\\Титулы\\";
        const std::string title = keyed ? "tITLES" : "TITLES";
        if (keyed)
            merge->merge(title, path, account.rules.sortKey(path), account.report);
        else
            merge->merge(title, path, account.report);
        EXPECT_EQ(account.registry.opens() - opensBefore, 1);  // the Titles key alone
        EXPECT_EQ(account.values().at(path), title);
    }
}

TEST(Merge, RefusedChangeLosesNoEntry) {
    struct Refusal {
        const char* what;
        const char* refusedValue;  // the change refused: writing the new path, or removing the old one
        Values after;
    };
    const Values before = {{"C:\\Склад\\", "Склад"}, {"C:\\ЗП\\", "Зарплата"}};
    for (const Refusal& refusal : std::vector<Refusal>{
             {"write refused", "D:\\Склад\\", before},
             {"removal refused", "C:\\Склад\\", {{"C:\\Склад\\", "Склад"}, {"C:\\ЗП\\", "Зарплата"}, {"D:\\Склад\\", "Склад"}}},
         }) {
        SCOPED_TRACE(refusal.what);
        Account account(before);
        account.registry.beforeChange = [&](const std::string&, const std::string& name) {
            if (name == refusal.refusedValue) throw platform::PlatformError("Отказано в доступе.");
        };
        EXPECT_THROW(account.merger()->merge("Склад", "D:\\Склад\\", account.report), platform::PlatformError);
        EXPECT_EQ(account.values(), refusal.after);
        EXPECT_TRUE(account.report.empty());
    }
    // A key made for a value whose write is refused goes again; one that was
    // there before stays, contents and all.
    for (const bool keyWasThere : {false, true}) {
        SCOPED_TRACE(keyWasThere ? "key there before" : "key made for the write");
        Account account(before);
        const std::string key = account.root.key(std::string(kInfobaseKeyPrefix) + "Касса");
        if (keyWasThere) account.registry.setValue(Hive::Users, key, "Пользователь", "Иванов");
        account.registry.beforeChange = [&](const std::string&, const std::string& name) {
            if (name == "E:\\Касса\\") throw platform::PlatformError("Отказано в доступе.");
        };
        EXPECT_THROW(account.merger()->merge("Касса", "E:\\Касса\\", account.report), platform::PlatformError);
        EXPECT_EQ(account.hasKey("Касса"), keyWasThere);
        EXPECT_EQ(account.values(), before);
    }
}

// An infobase key name holds at most 255 characters: a longer title is a
// value alone, reported so, and the merge goes on.
TEST(Merge, ATitleTooLongForAKeyIsWrittenWithoutOneAndSaidSo) {
    Account account;
    std::string longest;
    for (int i = 0; i < 255; ++i) longest += "Д";  // 255 characters, 510 bytes
    const std::string longTitle = longest + "Д";
    const auto merge = account.merger();
    merge->merge(longTitle, "C:\\Long\\", account.report);
    merge->merge(longest, "C:\\Longest\\", account.report);
    EXPECT_EQ(account.values(), (Values{{"C:\\Long\\", longTitle}, {"C:\\Longest\\", longest}}));
    EXPECT_FALSE(account.hasKey(longTitle));
    EXPECT_TRUE(account.hasKey(longest));
    ASSERT_EQ(account.report.size(), 2u);
    EXPECT_EQ(account.report[0].note, kNoInfobaseKeyNote);
    EXPECT_EQ(account.report[1].note, "");
}

TEST(Merge, ValueThatIsNotTextStopsTheMergeBeforeAnythingChanges) {
    Account account(Values{{"C:\\ЗП\\", "Зарплата"}});
    account.registry.setValue(Hive::Users, titlesKeyOf(account.root), "C:\\bad\\", "1",
                              platform::headless::MemoryRegistry::Type::Dword);
    const TitlesRead read = readTitles(account.registry, account.rules, account.root);
    const AccountTarget target{account.name, account.root, read.entries, account.registry, read.errors};
    const int changes = account.registry.changes();
    EXPECT_THROW(AccountMerge(account.rules, target, {}).merge("Склад", "D:\\Склад\\", account.report),
                 platform::PlatformError);
    EXPECT_EQ(account.registry.changes(), changes);  // not even the infobase key was made
    EXPECT_TRUE(account.report.empty());
}

}  // namespace
