#include <gtest/gtest.h>

#include "platform/headless/memory_registry.h"

namespace {

using platform::Hive;
using platform::headless::MemoryRegistry;

std::vector<std::string> keysOf(const MemoryRegistry& registry) {
    std::vector<std::string> keys;
    for (const auto& [path, key] : registry.tree(Hive::Users, "")) keys.push_back(path);
    return keys;
}

std::vector<std::string> valuesOf(const MemoryRegistry& registry, const std::string& path) {
    std::vector<std::string> values;
    for (const auto& value : registry.find(Hive::Users, path)->values) values.push_back(value.name + "=" + value.data);
    return values;
}

// A tree goes with everything below it and nothing beside it: keys whose
// names begin with its name, in another hive or another letter case, stay.
TEST(MemoryRegistry, ATreeGoesWithWhatIsBelowItAndNothingElse) {
    MemoryRegistry registry;
    for (const char* path : {"S\\7.7\\Склад\\Пользователи\\Иванов", "S\\7.7\\Склад 2", "S\\7.7\\Складx\\y",
                             "S\\7.7\\Скла", "S\\7.7\\Titles"})
        registry.createKey(Hive::Users, path);
    registry.createKey(Hive::CurrentUser, "S\\7.7\\Склад\\Пользователи");
    EXPECT_TRUE(registry.removeTree(Hive::Users, "s\\7.7\\СКЛАД"));
    EXPECT_FALSE(registry.removeTree(Hive::Users, "S\\7.7\\Склад"));
    EXPECT_EQ(keysOf(registry), (std::vector<std::string>{"s", "s\\7.7", "s\\7.7\\titles", "s\\7.7\\скла",
                                                         "s\\7.7\\склад 2", "s\\7.7\\складx", "s\\7.7\\складx\\y"}));
    EXPECT_NE(registry.find(Hive::CurrentUser, "S\\7.7\\Склад\\Пользователи"), nullptr);
    // The keys below a key, with their names as first written.
    const auto key = registry.openForRead(Hive::Users, "S\\7.7");
    EXPECT_EQ(key->subkeyNames(), (std::vector<std::string>{"Titles", "Скла", "Склад 2", "Складx"}));
}

// Values keep the order they were first written in, whatever goes between.
TEST(MemoryRegistry, RemovedValuesLeaveTheOthersInTheirOrderAndFound) {
    MemoryRegistry registry;
    for (const char* name : {"a", "B", "c", "d", "e"}) registry.setValue(Hive::Users, "K", name, name);
    EXPECT_TRUE(registry.removeValue(Hive::Users, "K", "b"));
    EXPECT_FALSE(registry.removeValue(Hive::Users, "K", "b"));
    EXPECT_TRUE(registry.removeValue(Hive::Users, "K", "e"));
    registry.setValue(Hive::Users, "K", "b", "again");
    registry.setValue(Hive::Users, "K", "C", "changed");
    EXPECT_EQ(valuesOf(registry, "K"), (std::vector<std::string>{"a=a", "c=changed", "d=d", "b=again"}));
    const auto key = registry.openForRead(Hive::Users, "K");
    EXPECT_EQ(key->readString("D"), "d");
    EXPECT_EQ(key->readRaw("B")->bytes, std::string("a\0g\0a\0i\0n\0\0\0", 12));
}

// A key read through a handle that was open while values went: the count,
// the positions and the names are those of the values left, and a tree
// taken of it holds no removed value.
TEST(MemoryRegistry, ValuesRemovedThroughAnOpenKeyAreGoneForEveryReader) {
    MemoryRegistry registry;
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) registry.setValue(Hive::Users, "K", name, name);
    const auto reader = registry.openForRead(Hive::Users, "K");
    EXPECT_EQ(reader->valueCount(), 6u);
    {
        const auto writer = registry.openForWrite(Hive::Users, "K");
        for (const char* name : {"A", "c", "D"}) EXPECT_TRUE(writer->removeValue(name));
        EXPECT_FALSE(writer->removeValue("a"));
        writer->writeString("a", "again");
        EXPECT_EQ(writer->readString("b"), "b");
    }
    EXPECT_EQ(reader->valueCount(), 4u);
    const auto middle = reader->stringValuesAt(1, 2);
    ASSERT_EQ(middle.size(), 2u);
    EXPECT_EQ(middle[0].name + middle[1].name, "ef");
    EXPECT_EQ(reader->valueNames(), (std::vector<std::string>{"b", "e", "f", "a"}));
    const auto tree = registry.tree(Hive::Users, "K");
    ASSERT_EQ(tree.at("").values.size(), 4u);
    EXPECT_EQ(tree.at("").values.back().data, "again");
}

}  // namespace
