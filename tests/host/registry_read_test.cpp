/*
 * Checks that reading a registry key's values on several threads gives the same result as one pass
 * over it. The key is split into runs of positions, one per thread; joined in run order, they must
 * restore the key's own order. The tests take a plain stringValues() call as the reference and
 * compare text lines made from both results. A hook that runs before a position is read lets them
 * change a value or fail in the middle of a read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/headless/memory_registry.h"
#include "platform/registry_read.h"

namespace {

using platform::Hive;
using platform::headless::MemoryRegistry;

constexpr const char* kKey = "Software\\Test";

// One line per value, everything it carries.
std::vector<std::string> lines(const std::vector<platform::StringValue>& values) {
    // The "=" and "!" marks keep empty data ("name|=") distinct from a value that came with an
    // error ("name|!...").
    std::vector<std::string> out;
    for (const auto& value : values)
        out.push_back(value.name + "|" + (value.data ? "=" + *value.data : "!" + value.error));
    return out;
}

// 41 values, so no thread count shares them out evenly: names and titles
// that fold to one another, numbers, empty data.
void fill(MemoryRegistry& registry, int count = 41) {
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        switch (i % 5) {
            case 0: registry.setValue(Hive::CurrentUser, kKey, "C:\\База" + n + "\\", "Бухгалтерия"); break;
            case 1: registry.setValue(Hive::CurrentUser, kKey, "c:\\база" + n + "\\", "БУХГАЛТЕРИЯ"); break;
            case 2: registry.setValue(Hive::CurrentUser, kKey, "D:\\" + n, n, MemoryRegistry::Type::Dword); break;
            case 3: registry.setValue(Hive::CurrentUser, kKey, "E:\\" + n, "", MemoryRegistry::Type::ExpandString); break;
            default: registry.setValue(Hive::CurrentUser, kKey, "Ё:\\" + n, "ёлка " + n); break;
        }
    }
}

// Includes one thread per value (41) and more threads than values (100), where some have nothing
// to read.
const unsigned kThreadCounts[] = {2, 3, 4, 7, 8, 41, 100};

TEST(RegistryRead, SharedOutReadEqualsOnePass) {
    MemoryRegistry registry;
    fill(registry);
    const auto key = registry.openForRead(Hive::CurrentUser, kKey);
    ASSERT_NE(key, nullptr);
    const auto expected = lines(key->stringValues());
    ASSERT_EQ(expected.size(), 41u);
    for (unsigned threads : kThreadCounts) {
        SCOPED_TRACE(threads);
        EXPECT_EQ(lines(platform::readStringValues(*key, threads)), expected);
    }
}

// A key larger than one call reads comes in chunks, each run's in order,
// and read so it is the one pass again, on one thread as on several.
TEST(RegistryRead, ChunksOfEachRunFollowTheKeysOrder) {
    MemoryRegistry registry;
    fill(registry, 1700);
    const auto key = registry.openForRead(Hive::CurrentUser, kKey);
    const auto expected = lines(key->stringValues());
    for (unsigned threads : {1u, 2u, 3u}) {
        SCOPED_TRACE(threads);
        std::vector<std::vector<platform::StringValue>> runs(threads);
        std::size_t chunks = 0;
        const unsigned used = platform::readStringValueChunks(*key, threads, [&](unsigned run, auto& chunk) {
            ++chunks;
            // at() throws if a run number isn't below the requested thread count.
            runs.at(run).insert(runs.at(run).end(), chunk.begin(), chunk.end());
        });
        EXPECT_EQ(used, threads);
        // More chunks than runs proves that at least one run was delivered in several pieces, so
        // the order inside a run is really tested.
        EXPECT_GT(chunks, threads);
        std::vector<platform::StringValue> joined;
        for (const auto& run : runs) joined.insert(joined.end(), run.begin(), run.end());
        EXPECT_EQ(lines(joined), expected);
        EXPECT_EQ(lines(platform::readStringValues(*key, threads)), expected);
    }
}

// Another program grows one value while the key is read: it is read whole,
// and every value exactly once, whatever the thread count.
TEST(RegistryRead, ValueGrowingWhileReadIsReadWholeAndEveryValueOnce) {
    std::string grown;
    // Ends up as 5000 characters, far longer than the title it replaces.
    for (int i = 0; i < 5000; ++i) grown += "Ж";
    for (unsigned threads : {1u, 2u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        MemoryRegistry registry;
        fill(registry);
        std::mutex lock;
        std::vector<std::size_t> visited;
        registry.beforeRead = [&](std::size_t position) {
            // The hook is called from the reading threads, so the shared list of positions needs
            // the lock.
            std::lock_guard guard(lock);
            visited.push_back(position);
            // Position 20 holds the value named with 20, since fill adds them in order and 20 % 5
            // is 0. It grows just before it is read, so a size taken earlier would be too small.
            if (position == 20) registry.setValue(Hive::CurrentUser, kKey, "C:\\База20\\", grown);
        };
        const auto key = registry.openForRead(Hive::CurrentUser, kKey);
        const auto values = platform::readStringValues(*key, threads);
        ASSERT_EQ(values.size(), 41u);
        EXPECT_EQ(values[20].data.value_or(""), grown);
        // Threads visit positions in no fixed order. Once sorted, the list must be exactly 0 to
        // 40, which shows up a skipped position as well as a repeated one.
        std::sort(visited.begin(), visited.end());
        std::vector<std::size_t> once(41);
        for (std::size_t i = 0; i < once.size(); ++i) once[i] = i;
        EXPECT_EQ(visited, once);
    }
}

TEST(RegistryRead, FailureIsTheOneOnePassMeetsFirst) {
    MemoryRegistry registry;
    fill(registry);
    registry.beforeRead = [](std::size_t position) {
        // Two positions fail, far enough apart to land on different threads. Even if 35 fails
        // first in time, the caller must get the error of 12, as one pass would stop there.
        if (position == 12 || position == 35) throw platform::PlatformError("at " + std::to_string(position));
    };
    const auto key = registry.openForRead(Hive::CurrentUser, kKey);
    for (unsigned threads : kThreadCounts) {
        SCOPED_TRACE(threads);
        try {
            platform::readStringValues(*key, threads);
            ADD_FAILURE() << "no error";
        } catch (const platform::PlatformError& error) {
            EXPECT_STREQ(error.what(), "at 12");
        }
    }
}

TEST(RegistryRead, PositionsPastTheEndGiveNothing) {
    MemoryRegistry registry;
    fill(registry);
    const auto key = registry.openForRead(Hive::CurrentUser, kKey);
    EXPECT_EQ(key->valueCount(), 41u);
    const auto all = lines(key->stringValues());
    // Ten values are asked for from position 39, but just 39 and 40 exist, so two come back.
    EXPECT_EQ(lines(key->stringValuesAt(39, 10)), std::vector(all.begin() + 39, all.end()));
    EXPECT_EQ(lines(key->stringValuesAt(5, 2)), std::vector(all.begin() + 5, all.begin() + 7));
    EXPECT_TRUE(key->stringValuesAt(41, 5).empty());
    registry.createKey(Hive::CurrentUser, "Software\\Empty");
    EXPECT_TRUE(platform::readStringValues(*registry.openForRead(Hive::CurrentUser, "Software\\Empty"), 4).empty());
}

TEST(RegistryRead, ThreadCountGrowsWithTheKeyUpToTheProcessors) {
    struct Case {
        std::size_t values;
        unsigned processors, threads;
    };
    // The table fits one thread per full 250 values, at least one, and no more than the processors
    // or 8. So 499 values give 1, 500 give 2, 1000 give 4, and 100000 on 64 processors give 8. A
    // processor count of 0, which the standard library may report when it doesn't know, still
    // gives one thread.
    const Case cases[] = {
        {0, 8, 1},      {499, 8, 1},     {500, 8, 2},     {1000, 8, 4},
        {10000, 8, 8},  {100000, 4, 4},  {100000, 64, 8}, {100000, 1, 1}, {100000, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::readerThreads(c.values, c.processors), c.threads)
            << c.values << " values on " << c.processors << " processors";
}

}  // namespace
