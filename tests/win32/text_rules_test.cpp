/*
 * Checks case-insensitive comparison against a table of pairs, in both argument orders, and then
 * that plain comparison of the sort keys gives the same order.
 */
#include <gtest/gtest.h>

#include "platform/win32/backends.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, since its size carries no meaning: 7 gives 1 - 0, -7
// gives 0 - 1.
int sign(int value) { return (value > 0) - (value < 0); }

TEST(TextRulesTest, ComparesWithoutRegardToLetterCase) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"Accounting", "aCCOUNTING", 0},
        {"Бухгалтерия", "БУХГАЛТЕРИЯ", 0},
        {"ёлка", "ЁЛКА", 0},
        {"Ёж", "ёж", 0},
        {"", "", 0},
        {"a", "B", -1},
        {"абв", "АБГ", -1},
        {"Я", "а", 1},
        {"Склад", "склад 2", -1},
        {"", "a", -1},
        {"C:\\1C\\Б\\", "c:\\1c\\б\\", 0},
    };
    const auto rules = platform::win32::makeTextRules();
    for (const auto& c : cases) {
        EXPECT_EQ(sign(rules->compareNoCase(c.a, c.b)), c.order) << c.a << " / " << c.b;
        EXPECT_EQ(sign(rules->compareNoCase(c.b, c.a)), -c.order) << c.b << " / " << c.a;
        // Sorting goes by keys: they must order the same way.
        const std::string ka = rules->sortKey(c.a), kb = rules->sortKey(c.b);
        EXPECT_EQ(sign(ka.compare(kb)), c.order) << "sort keys of " << c.a << " / " << c.b;
    }
}

}  // namespace
