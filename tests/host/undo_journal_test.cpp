#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "app/actions/account_run.h"
#include "app/actions/delete.h"
#include "app/actions/edit.h"
#include "app/actions/restore.h"
#include "app/actions/transfer.h"
#include "app/undo/record_apply.h"
#include "app/undo/reg_file.h"
#include "app/undo/undo_records.h"
#include "platform/error.h"
#include "platform/forwarding_key.h"
#include "platform/headless/folding_text_rules.h"
#include "platform/headless/memory_file_tree.h"
#include "platform/headless/memory_journal_files.h"
#include "platform/headless/memory_registry.h"
#include "platform/text.h"

namespace {

using namespace tilvar;
using platform::Hive;
using platform::headless::FoldingTextRules;
using platform::headless::MemoryRegistry;
using Type = MemoryRegistry::Type;

const std::string kAccount = "Бухгалтер";
const AccountRoot kRoot{Hive::Users, "S-1-5-21-7-1001\\"};
const std::string kKeys = kRoot.key(kInfobaseKeyPrefix);

// Titles that clash once letter case is folded, and ones that name no key.
const std::vector<std::string> kTitlePool = {"Склад", "СКЛАД", "склад", "Бухгалтерия", "БУХГАЛТЕРИЯ", "Ёлка",
                                             "ёлка", "Касса", "Titles", "Зарплата 2026"};
const std::vector<std::string> kPathPool = {"C:\\1C\\Sklad\\", "c:\\1c\\sklad\\", "D:\\Базы\\Бух\\", "d:\\базы\\бух\\",
                                            "E:\\Касса\\",     "\\\\srv\\1c\\zp\\", "F:\\Ёлка\\"};

// The whole registry as comparable text: every key by its folded path, every
// value with its name, type and data, in name order (undo puts a value back
// at the end of its key, as the registry does). A key made again is spelt
// as the action named it, which may differ in letter case.
std::map<std::string, std::string> stateOf(const MemoryRegistry& registry) {
    std::map<std::string, std::string> state;
    for (const auto& [path, key] : registry.tree(Hive::Users, "")) {
        std::map<std::string, std::string> values;
        for (const auto& value : key.values)
            values[FoldingTextRules::fold(value.name)] =
                value.name + "|" + std::to_string(static_cast<unsigned>(value.type)) + "|" + value.data;
        std::string text;
        for (const auto& [folded, value] : values) text += value + "\n";
        state[path] = text;
    }
    return state;
}

struct Journaled {
    explicit Journaled(UndoLimits limits = {}) : records(files, journals, limits) {}
    FoldingTextRules rules;
    MemoryRegistry registry;
    platform::headless::MemoryFileTree files;
    platform::headless::MemoryJournalFiles journals{files};
    UndoRecords records;

    std::vector<InfobaseEntry> entries() { return readTitles(registry, rules, kRoot).entries; }

    // A random account: entries from the pools, perhaps one an expandable
    // string (what merges into it is a plain one), infobase keys with subkeys and values of every type.
    void fill(std::mt19937& random) {
        registry.createKey(Hive::Users, kRoot.key(kTitlesKey));
        for (int i = static_cast<int>(random() % 7); i > 0; --i)
            registry.setValue(Hive::Users, kRoot.key(kTitlesKey), kPathPool[random() % kPathPool.size()],
                              kTitlePool[random() % kTitlePool.size()]);
        if (random() % 2)
            registry.setValue(Hive::Users, kRoot.key(kTitlesKey), kPathPool[random() % kPathPool.size()],
                              kTitlePool[random() % kTitlePool.size()], Type::ExpandString);
        for (const auto& title : kTitlePool) {
            if (random() % 2 || title == "Titles") continue;
            const std::string key = kKeys + title;
            registry.setValue(Hive::Users, key, "", "по умолчанию");
            registry.setValue(Hive::Users, key, "Путь", "%USERPROFILE%\\1C", Type::ExpandString);
            registry.setValue(Hive::Users, key, "Флаги", std::string("\x01\x00\xff\x7f", 4), Type::Binary);
            registry.setValue(Hive::Users, key + "\\Пользователи\\Иванов", "Роль", "Главный");
            registry.setValue(Hive::Users, key + "\\Пользователи\\Иванов", "Число", std::string("\x2a\0\0\0", 4),
                              Type::Dword);
            registry.setValue(Hive::Users, key + "\\Пользователи", "Большое", std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8),
                              Type::Qword);
            registry.setValue(Hive::Users, key + "\\Пользователи", "Список",
                              std::string("a\0b\0\0\0b\0\0\0\0\0", 12), Type::MultiString);
            registry.setValue(Hive::Users, key, "Свой тип", "xyz", static_cast<Type>(0x20));
        }
    }

    // Applies every account's part of the record straight from its file.
    void undo(const std::string& folder) {
        const auto record = records.find(folder);
        ASSERT_TRUE(record);
        for (const auto& account : record->accounts)
            for (const auto& change : undoChangesOf(records.readFile(*record, account), account.root, kRoot))
                applyUndoChange(registry, change);
    }
};

InfobaseEntry anyEntry(std::mt19937& random) {
    return {kTitlePool[random() % kTitlePool.size()], kPathPool[random() % kPathPool.size()]};
}

// An action over the account through the registry given, drawn at random.
using Action = std::function<void(platform::Registry&, Journaled&, Report&)>;

Action drawAction(int which, std::mt19937& random, Journaled& j) {
    const MergeLimits limits{random() % 2 == 0, random() % 3 == 0};
    std::vector<InfobaseEntry> drawn;
    for (int i = 1 + static_cast<int>(random() % 5); i > 0; --i) drawn.push_back(anyEntry(random));
    const std::vector<InfobaseEntry> entries = j.entries();
    switch (which) {
        case 0:  // Restore
            return [=](platform::Registry& registry, Journaled& m, Report& report) {
                const auto now = m.entries();
                restoreAccount({kAccount, kRoot, now, registry}, drawn, m.rules, limits, report);
            };
        case 1:  // Transfer
            return [=](platform::Registry& registry, Journaled& m, Report& report) {
                const auto now = m.entries();
                transferToAccount({kAccount, kRoot, now, registry}, drawn, m.rules, limits, report);
            };
        case 2: {  // Delete: some of the account's entries and some others
            std::vector<InfobaseEntry> selection(drawn.begin(), drawn.begin() + 1);
            for (const auto& entry : entries)
                if (random() % 2) selection.push_back(entry);
            const DeleteWidening widening{random() % 2 == 0, random() % 2 == 0};
            return [=](platform::Registry& registry, Journaled& m, Report& report) {
                const auto now = m.entries();
                deleteFromAccount({kAccount, kRoot, now, registry}, selection, widening, m.rules, report);
            };
        }
        case 3:  // Add
            return [=](platform::Registry& registry, Journaled& m, Report& report) {
                const auto now = m.entries();
                transferToAccount({kAccount, kRoot, now, registry}, {drawn.front()}, m.rules, {true, true}, report);
            };
        default: {  // Edit: an entry of the account, or one it lacks
            const InfobaseEntry from = entries.empty() ? drawn.front() : entries[random() % entries.size()];
            const InfobaseEntry to = drawn.back();
            return [=](platform::Registry& registry, Journaled& m, Report& report) {
                const auto now = m.entries();
                editInAccount({kAccount, kRoot, now, registry}, from, to, m.rules, report);
            };
        }
    }
}

const char* const kActionNames[] = {"restore", "transfer", "delete", "add", "edit"};

// Runs the action through a journal; the record's folder, empty without one.
// With `knownTitles` the journal is handed the Titles key as read before
// the run, as a run over accounts hands it; without, it asks the registry.
std::string runJournaled(Journaled& m, const Action& action, std::string* error = nullptr, bool finish = true,
                         bool knownTitles = true) {
    UndoJournal journal(m.records, m.registry, m.rules, "test", "Проверка");
    journal.beginAccount(kAccount, kRoot, "куст загружен");
    if (knownTitles) journal.knowTitles(readTitles(m.registry, m.rules, kRoot, 1, true).raw);
    Report report;
    std::string failure;
    try {
        action(journal.registry(), m, report);
    } catch (const platform::PlatformError& e) {
        failure = e.what();
    }
    if (error) *error = failure;
    if (!finish) {
        const auto records = m.records.list();
        return records.empty() ? std::string() : records.front().folder;
    }
    return journal.finish(failure);
}

TEST(UndoJournal, EveryActionThenUndoLeavesTheRegistryExactlyAsBefore) {
    int recorded = 0;
    for (const bool knownTitles : {true, false})
    for (unsigned seed = 1; seed <= 40; ++seed)
        for (int which = 0; which < 5; ++which) {
            std::mt19937 random(seed * 7 + static_cast<unsigned>(which));
            Journaled m;
            m.fill(random);
            const auto before = stateOf(m.registry);
            const Action action = drawAction(which, random, m);
            const std::string folder = runJournaled(m, action, nullptr, true, knownTitles);
            if (folder.empty()) {
                EXPECT_EQ(stateOf(m.registry), before) << "a run without a record changed something";
                continue;
            }
            ++recorded;
            EXPECT_NE(stateOf(m.registry), before);
            m.undo(folder);
            EXPECT_EQ(stateOf(m.registry), before)
                << kActionNames[which] << ", seed " << seed << (knownTitles ? "" : ", titles asked");
        }
    EXPECT_GT(recorded, 200);  // most draws change something
}

TEST(UndoJournal, ARunStoppedAtItsKthWriteIsUndoneExactlyByItsFinalAndItsUnfinishedRecord) {
    for (unsigned seed = 1; seed <= 12; ++seed)
        for (int which = 0; which < 5; ++which)
            for (const bool finish : {true, false})
                for (int k = 1;; ++k) {
                    std::mt19937 random(seed * 11 + static_cast<unsigned>(which));
                    Journaled m;
                    m.fill(random);
                    const auto before = stateOf(m.registry);
                    const Action action = drawAction(which, random, m);
                    int writes = 0;
                    m.registry.beforeChange = [&](const std::string&, const std::string&) {
                        if (++writes == k) throw platform::PlatformError("Отказано в доступе.");
                    };
                    std::string error;
                    const std::string folder = runJournaled(m, action, &error, finish);
                    m.registry.beforeChange = nullptr;
                    if (!folder.empty()) m.undo(folder);
                    EXPECT_EQ(stateOf(m.registry), before)
                        << kActionNames[which] << ", seed " << seed << ", write " << k << (finish ? "" : ", unfinished");
                    if (error.empty()) break;  // the run made fewer than k writes
                    ASSERT_EQ(error, "Отказано в доступе.");
                }
}

TEST(UndoJournal, AJournalThatCannotBeWrittenStopsTheActionBeforeItsFirstChange) {
    for (int which = 0; which < 5; ++which) {
        std::mt19937 random(5);
        Journaled m;
        m.fill(random);
        const auto before = stateOf(m.registry);
        const int changes = m.registry.changes();
        m.journals.refusal = "Недостаточно места на диске.";
        std::string error;
        // Delete of every entry, so that each action has something to change.
        const Action action = which == 2 ? Action([](platform::Registry& registry, Journaled& j, Report& report) {
            const auto now = j.entries();
            deleteFromAccount({kAccount, kRoot, now, registry}, now, {}, j.rules, report);
        })
                                         : drawAction(which, random, m);
        EXPECT_EQ(runJournaled(m, action, &error), "");
        if (error.empty()) continue;  // nothing to change
        EXPECT_EQ(error, "Недостаточно места на диске.") << kActionNames[which];
        EXPECT_EQ(m.registry.changes(), changes) << kActionNames[which];
        EXPECT_EQ(stateOf(m.registry), before);
    }
}

TEST(UndoJournal, TheRecordIsARegistryEditorFileWithAnIndex) {
    Journaled m;
    m.journals.now = {2026, 12, 21, 17, 5, 9};
    m.registry.setValue(Hive::Users, kRoot.key(kTitlesKey), "C:\\Old\\", "Старая");
    m.registry.setValue(Hive::Users, kKeys + "Старая\\Sub", "Bin", std::string("\x00\x01", 2), Type::Binary);
    const std::string folder = runJournaled(m, [](platform::Registry& registry, Journaled& j, Report& report) {
        const auto now = j.entries();
        deleteFromAccount({kAccount, kRoot, now, registry}, now, {}, j.rules, report);
    });
    EXPECT_EQ(folder, "C:\\Users\\admin\\AppData\\Local\\Tilvar\\Undo\\20261221-170509-test");
    const auto record = m.records.find(folder);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->action, "Проверка");
    EXPECT_EQ(record->time, "2026-12-21 17:05:09");
    EXPECT_TRUE(record->finished);
    ASSERT_EQ(record->accounts.size(), 1u);
    EXPECT_EQ(record->accounts[0].name, kAccount);
    EXPECT_EQ(record->accounts[0].root, "HKEY_USERS\\S-1-5-21-7-1001");
    const std::string file = m.records.readFile(*record, record->accounts[0]);
    ASSERT_EQ(file.substr(0, 2), "\xFF\xFE");
    // Decoded: the version line, the comments, then the inverses, the last change's first.
    std::u16string units;
    for (std::size_t i = 2; i + 1 < file.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(file[i]) | static_cast<unsigned char>(file[i + 1]) << 8));
    const std::string text = platform::fromUtf16(units);
    const std::string keys = "HKEY_USERS\\S-1-5-21-7-1001\\Software\\1C\\1Cv7\\7.7\\";
    EXPECT_EQ(text,
              "Windows Registry Editor Version 5.00\r\n"
              "; Отмена действия \"Проверка\" от 2026-12-21 17:05:09\r\n"
              "; Учетная запись Бухгалтер: куст загружен\r\n"
              "\r\n[" + keys + "Titles]\r\n\"C:\\\\Old\\\\\"=\"Старая\"\r\n"
              "\r\n[-" + keys + "Старая]\r\n"
              "\r\n[" + keys + "Старая]\r\n"
              "\r\n[" + keys + "Старая\\Sub]\r\n\"Bin\"=hex:00,01\r\n");
}

TEST(UndoJournal, ARunThatChangesNothingLeavesNoRecord) {
    Journaled m;
    m.registry.setValue(Hive::Users, kRoot.key(kTitlesKey), "C:\\A\\", "А");
    EXPECT_EQ(runJournaled(m, [](platform::Registry& registry, Journaled& j, Report& report) {
                  const auto now = j.entries();
                  transferToAccount({kAccount, kRoot, now, registry}, now, j.rules, {}, report);
              }),
              "");
    EXPECT_TRUE(m.records.list().empty());
    EXPECT_TRUE(m.files.files.empty());
}

// Run n adds `count` entries of its own.
std::string addOne(Journaled& m, int n, int count = 1) {
    m.journals.now.second = n % 60;
    m.journals.now.minute = n / 60;
    return runJournaled(m, [n, count](platform::Registry& registry, Journaled& j, Report& report) {
        const auto now = j.entries();
        std::vector<InfobaseEntry> entries;
        for (int i = 0; i < count; ++i) {
            const std::string id = std::to_string(n) + "-" + std::to_string(i);
            entries.push_back({"База " + id, "C:\\1C\\" + id + "\\"});
        }
        transferToAccount({kAccount, kRoot, now, registry}, entries, j.rules, {}, report);
    });
}

TEST(UndoJournal, TheFiftyFirstRunRemovesTheOldestRecord) {
    Journaled m;
    std::vector<std::string> folders;
    for (int n = 0; n < 51; ++n) folders.push_back(addOne(m, n));
    const auto records = m.records.list();
    ASSERT_EQ(records.size(), 50u);
    EXPECT_EQ(records.front().folder, folders.back());
    EXPECT_EQ(records.back().folder, folders[1]);
    EXPECT_FALSE(m.files.folderExists(folders[0]));
}

TEST(UndoJournal, ALargeRecordRemovesAsManyOldOnesAsTheSizeLimitNeeds) {
    Journaled m({50, 60000});
    for (int n = 0; n < 6; ++n) addOne(m, n, 20);
    const std::uint64_t small = m.records.list().front().bytes, perEntry = small / 20;
    ASSERT_EQ(m.records.list().size(), 6u);
    ASSERT_LT(small * 6, 60000u);
    // A record that leaves room for two of the others, then one over the limit alone.
    const std::string large = addOne(m, 6, static_cast<int>((60000 - small * 5 / 2) / perEntry));
    auto records = m.records.list();
    ASSERT_EQ(records.front().folder, large);
    ASSERT_LE(records.front().bytes + 2 * small, 60000u);
    ASSERT_GT(records.front().bytes + 3 * small, 60000u);
    EXPECT_EQ(records.size(), 3u);
    const std::string huge = addOne(m, 7, static_cast<int>(60000 / perEntry + 20));
    records = m.records.list();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().folder, huge);
}

}  // namespace

namespace tilvar_undo_known {

using namespace tilvar;

// Names the registry takes for one (it upper-cases unit by unit) share a
// class, so that one the class lacks is surely absent; names it tells
// apart mostly do not, so that the class seldom sends a look-up back.
TEST(RecordingRegistry, NamesTheRegistryTakesForOneShareAClass) {
    const auto cls = &RecordingRegistry::nameClassOf;
    const std::pair<const char*, const char*> same[] = {
        {"C:\\1C\\Sklad\\", "c:\\1c\\SKLAD\\"}, {"D:\\Базы\\Ёлка\\", "d:\\БАЗЫ\\ёлка\\"},
        {"Касса", "кАССА"},                    {"I", "\u0131"},  // dotless i upper-cases to I
        {"Sklad", "\u017Fklad"},               {"Стол", "\u1C83тол"},  // long s; the tall Cyrillic es
    };
    for (const auto& [a, b] : same) EXPECT_EQ(cls(a), cls(b)) << a << " / " << b;
    const std::pair<const char*, const char*> apart[] = {
        {"C:\\1C\\База 1\\", "C:\\1C\\База 2\\"}, {"D:\\Базы\\Бух\\", "D:\\Базы\\Бух\\\\"},
        {"Ёлка", "Елка"},                        {"C:\\A\\", "C:\\B\\"},
    };
    for (const auto& [a, b] : apart) EXPECT_NE(cls(a), cls(b)) << a << " / " << b;
}

// Counts what a run asks of the registry.
class CountingRegistry : public platform::Registry {
public:
    explicit CountingRegistry(platform::Registry& inner) : inner_(inner) {}
    int opens = 0, valueReads = 0;

    std::unique_ptr<platform::RegistryKey> openForRead(Hive hive, const std::string& path) override {
        ++opens;
        auto key = inner_.openForRead(hive, path);
        return key ? std::make_unique<Counted>(*this, std::move(key)) : nullptr;
    }
    std::unique_ptr<platform::WritableKey> openForWrite(Hive hive, const std::string& path) override {
        return std::make_unique<Counted>(*this, inner_.openForWrite(hive, path));
    }
    bool makeKey(Hive hive, const std::string& path) override { return inner_.makeKey(hive, path); }
    bool removeTree(Hive hive, const std::string& path) override { return inner_.removeTree(hive, path); }

private:
    class Counted : public platform::ForwardingKey {
    public:
        template <typename Key>
        Counted(CountingRegistry& owner, std::unique_ptr<Key> inner) : ForwardingKey(std::move(inner)), owner_(owner) {}
        std::optional<platform::RawValue> readRaw(const std::string& name) override {
            ++owner_.valueReads;
            return ForwardingKey::readRaw(name);
        }

    private:
        CountingRegistry& owner_;
    };
    platform::Registry& inner_;
};

class OneAccount : public AccountAccess {
public:
    std::optional<ReachedAccount> reach(const std::string&) override { return ReachedAccount{kRoot, {}}; }
    void working(const std::string&, int, int) override {}
};

// A Restore of many new entries, recorded, asks the registry for no value
// and opens no key per entry beyond what one listing of the 7.7 key
// costs, and writes to the journal once per entry, whether the other
// entries have their infobase keys or not; a path the account has in other
// letter case is still recorded exactly.
TEST(RecordingRegistry, ARecordedRestoreAsksTheRegistryNothingPerEntryAndIsUndoneExactly) {
    for (const bool othersHaveKeys : {false, true}) {
        SCOPED_TRACE(othersHaveKeys ? "others with keys" : "others without keys");
        Journaled m;
        const std::string titles = kRoot.key(kTitlesKey);
        for (int i = 0; i < 200; ++i) {
            const std::string title = "Старая " + std::to_string(i);
            m.registry.setValue(Hive::Users, titles, "C:\\Старые\\" + std::to_string(i) + "\\", title);
            if (othersHaveKeys) m.registry.createKey(Hive::Users, kKeys + title);
        }
        m.registry.setValue(Hive::Users, titles, "C:\\1C\\Sklad\\", "Склад");
        const auto before = stateOf(m.registry);
        std::vector<InfobaseEntry> section;
        for (int i = 0; i < 300; ++i) section.push_back({"Новая " + std::to_string(i), "D:\\Новые\\" + std::to_string(i) + "\\"});
        section.push_back({"Склад новый", "c:\\1c\\SKLAD\\"});

        CountingRegistry counting(m.registry);
        UndoJournal journal(m.records, counting, m.rules, "restore", "Восстановление");
        OneAccount access;
        Report report;
        runForAccounts(access, {counting, m.rules, &journal}, {kAccount},
                       [&](const AccountTarget& account, Report& rows) {
                           restoreAccount(account, section, m.rules, {}, rows);
                       },
                       report);
        const std::string folder = journal.finish({});
        EXPECT_EQ(report.size(), section.size());
        // The one written over a value of its class in other letter case
        // is asked for; nothing else is.
        EXPECT_LE(counting.valueReads, 1);
        // Keys are asked for one by one until that costs what one listing of
        // the 7.7 key does, then known from it.
        EXPECT_LT(counting.opens, othersHaveKeys ? 220 : 20);
        // One write to the journal per entry: the new value's block goes
        // with its infobase key's (and the file's head is one more).
        EXPECT_LE(m.journals.appends, static_cast<int>(section.size()) + 3);
        m.undo(folder);
        EXPECT_EQ(stateOf(m.registry), before);
    }
}

// A value of another type in the Titles key, written over at a name of
// other letter case, comes back with its type and bytes.
TEST(RecordingRegistry, AValueOfAnotherTypeWrittenOverComesBackWhole) {
    Journaled m;
    const std::string titles = kRoot.key(kTitlesKey);
    m.registry.setValue(Hive::Users, titles, "E:\\Число\\", std::string("\x07\0\0\0", 4), Type::Dword);
    m.registry.setValue(Hive::Users, titles, "E:\\Двоичное\\", std::string("\x01\xff", 2), Type::Binary);
    const auto before = stateOf(m.registry);
    for (const bool knownTitles : {true, false}) {
        const std::string folder = runJournaled(
            m,
            [](platform::Registry& registry, Journaled& j, Report& report) {
                transferToAccount({kAccount, kRoot, j.entries(), registry},
                                  {{"Число", "e:\\число\\"}, {"Двоичное", "E:\\Двоичное\\"}}, j.rules, {}, report);
            },
            nullptr, true, knownTitles);
        ASSERT_FALSE(folder.empty());
        EXPECT_NE(stateOf(m.registry), before);
        m.undo(folder);
        EXPECT_EQ(stateOf(m.registry), before) << (knownTitles ? "known" : "asked");
    }
}

}  // namespace tilvar_undo_known

TEST(RegFile, EncodesTextExactlyAsTheConverterDoes) {
    // The journal's blocks are encoded by a fast path of their own: every
    // form of UTF-8, and every broken one, must come out as the converter
    // makes it.
    const std::vector<std::string> texts = {
        "",           "\r\n[HKEY_CURRENT_USER\\Software]\r\n", "\"C:\\\\1C\\\\Новая база 7\\\\\"=\"Склад\"",
        "€ и 😀",     "\xC0\xAF",                          "\x80 стоит одна",
        "конец \xD0", "\xD0" "A",                           "\xE2\x82" "Б",
        "\xF0\x9F\x98" "ё", "\xED\xA0\x80 половина пары"};
    for (const auto& text : texts) {
        std::string expected;
        for (const char16_t unit : platform::toUtf16(text)) {
            expected.push_back(static_cast<char>(unit & 0xFF));
            expected.push_back(static_cast<char>(unit >> 8));
        }
        EXPECT_EQ(regFileEncoded(text), expected) << text;
    }
}
