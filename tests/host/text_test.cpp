/*
 * Checks the conversions between UTF-8, CP1251, UTF-16 and wide strings at the points where they
 * can lose or change text. Valid text must come back unchanged, malformed input must turn into
 * U+FFFD, and a character CP1251 lacks must make the whole conversion return no value. The tests
 * are independent and share no state.
 */
#include <gtest/gtest.h>

#include "platform/text.h"

namespace {

TEST(Cp1251, EveryByteSurvivesARoundTrip) {
    std::string all;
    // An int counter is needed, as an 8-bit one would wrap before reaching 256. Zero is left out,
    // so the string has 255 bytes, among them 0x98, which the code page leaves unassigned.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const auto back = platform::toCp1251(platform::fromCp1251(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(Cp1251, CyrillicMapsToItsBytes) {
    // The literal is split before the 1 because a hex escape takes in every hex digit that
    // follows: "\xB91" would be one oversized character.
    EXPECT_EQ(platform::toCp1251("Ёж №1"), std::string("\xA8\xE6 \xB9" "1"));
    EXPECT_EQ(platform::fromCp1251("\xC0\xFF"), "Ая");
}

TEST(Cp1251, CharacterOutsideTheCodePageIsRefused) {
    EXPECT_FALSE(platform::toCp1251("日本").has_value());
    EXPECT_FALSE(platform::toCp1251("Ελλάδα").has_value());
}

TEST(Utf16, WidenAndNarrowKeepEveryCharacter) {
    // The emoji lies above U+FFFF, so in UTF-16 it needs a surrogate pair, which must be joined
    // again on the way back.
    const std::string text = "C:\\Базы\\Ёлка 😀";
    EXPECT_EQ(platform::narrow(platform::widen(text)), text);
    EXPECT_EQ(platform::toUtf16(text), u"C:\\Базы\\Ёлка 😀");
    EXPECT_EQ(platform::fromUtf16(platform::toUtf16(text)), text);
}

TEST(Utf8, BrokenSequencesCostOneReplacementPerByte) {
    // 0xD0 announces a second byte that never comes.
    EXPECT_EQ(platform::decodeUtf8("a\xD0"), std::u32string(U"a\uFFFD"));
    EXPECT_EQ(platform::decodeUtf8("\xFF" "b"), std::u32string(U"\uFFFDb"));
}

// Every form the standard forbids is refused byte by byte, whichever way
// the text leaves: none becomes the character it spells out.
TEST(Utf8, ForbiddenFormsNeverBecomeTheirCharacter) {
    // For example, C0 8D carries the payload bits 00000 and 001101, which is 0x0D, a carriage
    // return in two bytes where one suffices. It must decode to two U+FFFD.
    const std::pair<const char*, const char*> cases[] = {
        {"\xC0\x8D", "overlong CR"},
        {"\xC0\x8A", "overlong LF"},
        {"\xC1\x9C", "overlong backslash"},
        {"\xE0\x80\xDC", "overlong backslash, three bytes"},
        {"\xF0\x80\x80\x8A", "overlong LF, four bytes"},
        {"\xE0\x9F\xBF", "overlong U+07FF"},
        {"\xF0\x8F\xBF\xBF", "overlong U+FFFF"},
        {"\xED\xA0\x80", "high surrogate"},
        {"\xED\xBF\xBF", "low surrogate"},
        {"\xF4\x90\x80\x80", "past U+10FFFF"},
        {"\xF7\xBF\xBF\xBF", "past U+10FFFF, largest lead"},
        {"\xF8\x88\x80\x80\x80", "five bytes"},
    };
    for (const auto& [bytes, what] : cases) {
        const std::string text = std::string("a") + bytes + "b";
        // The length is found by looking for the terminating zero, so a case can't contain a zero
        // byte.
        const std::size_t body = std::string(bytes).size();
        EXPECT_EQ(platform::decodeUtf8(text), U"a" + std::u32string(body, U'\uFFFD') + U"b") << what;
        EXPECT_EQ(platform::widen(text), L"a" + std::wstring(body, L'\uFFFD') + L"b") << what;
        // Here a broken sequence refuses the whole text; no substitute byte is written.
        EXPECT_EQ(platform::toCp1251(text), std::nullopt) << what;
    }
}

TEST(Utf8, TheLimitsOfEachLengthAreKept) {
    // The values sit on both sides of each change of length: 0x7F takes one byte and 0x80 two,
    // 0x7FF two and 0x800 three, 0xFFFF three and 0x10000 four. 0xD7FF and 0xE000 enclose the
    // surrogates.
    const std::u32string limits = {0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF};
    const std::string utf8 = platform::encodeUtf8(limits);
    EXPECT_EQ(utf8, "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xEF\xBF\xBF"
                    "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF");
    EXPECT_EQ(platform::decodeUtf8(utf8), limits);
}

TEST(Utf8, WhatHasNoUtf8FormIsEncodedAsTheReplacement) {
    EXPECT_EQ(platform::encodeUtf8(U"a\xD800" U"b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(platform::encodeUtf8(std::u32string{0x110000}), "\xEF\xBF\xBD");
    // A lone surrogate, as a registry name may hold one.
    EXPECT_EQ(platform::narrow(std::wstring{L'a', static_cast<wchar_t>(0xDC00)}), "a\xEF\xBF\xBD");
    // The high surrogate has no partner, but the unit after it must not be swallowed.
    EXPECT_EQ(platform::fromUtf16(std::u16string{0xD800, u'a'}), "\xEF\xBF\xBD" "a");
}

}  // namespace
