#include <gtest/gtest.h>

#include "platform/text.h"

namespace {

TEST(Cp1251, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const auto back = platform::toCp1251(platform::fromCp1251(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Cp1251, CyrillicMapsToItsBytes) {
    EXPECT_EQ(platform::toCp1251("Ёж №1"), std::string("\xA8\xE6 \xB9" "1"));
    EXPECT_EQ(platform::fromCp1251("\xC0\xFF"), "Ая");
}

TEST(Cp1251, CharacterOutsideTheCodePageIsRefused) {
    EXPECT_FALSE(platform::toCp1251("日本").has_value());
    EXPECT_FALSE(platform::toCp1251("Ελλάδα").has_value());
}

TEST(Utf16, WidenAndNarrowKeepEveryCharacter) {
    const std::string text = "C:\\Базы\\Ёлка 😀";
    EXPECT_EQ(platform::narrow(platform::widen(text)), text);
}

TEST(Utf8, BrokenSequencesCostOneReplacementPerByte) {
    EXPECT_EQ(platform::decodeUtf8("a\xD0"), std::u32string(U"a\uFFFD"));
    EXPECT_EQ(platform::decodeUtf8("\xFF" "b"), std::u32string(U"\uFFFDb"));
}

}  // namespace
