/*
 * Checks the Russian grammar of the report sentence, where the noun and its preposition change
 * with the count.
 */
#include <gtest/gtest.h>

#include "app/actions/action_texts.h"

namespace {

using tilvar::numberWordForm;
using tilvar::reportSentence;

TEST(showReport, WordFormsFollowTheLastTwoDigits) {
    // The last digit picks the form unless the last two digits are 11 to 14, which take "many":
    // 1024 ends in 4 and is "few", but 1012 ends in 12 and is "many".
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {0, "many"}, {1, "one"},   {2, "few"},   {4, "few"},   {5, "many"},  {11, "many"}, {12, "many"},
        {14, "many"}, {20, "many"}, {21, "one"}, {22, "few"},  {101, "one"}, {111, "many"}, {112, "many"},
        {1001, "one"}, {1012, "many"}, {1024, "few"},
    };
    for (const auto& [count, form] : cases) EXPECT_EQ(numberWordForm(count, "one", "few", "many"), form) << count;
}

TEST(showReport, SentenceAgreesPrepositionAndNounWithTheCount) {
    // In this sentence "few" and "many" share one noun form; "one" has its own and also turns "о"
    // into "об".
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {1, "об 1 информационной базе"},     {2, "о 2 информационных базах"},
        {5, "о 5 информационных базах"},     {11, "о 11 информационных базах"},
        {21, "об 21 информационной базе"},   {22, "о 22 информационных базах"},
        {111, "о 111 информационных базах"}, {112, "о 112 информационных базах"},
    };
    for (const auto& [count, tail] : cases)
        EXPECT_EQ(reportSentence("Сохранены сведения ", count), "Сохранены сведения " + tail) << count;
}

}  // namespace
