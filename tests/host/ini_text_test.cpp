/*
 * Runs IniText over the same small texts in four encodings and compares what comes back byte for
 * byte. encoded() builds both the input and the expected output, so a test states its text once in
 * UTF-8 and leaves marks and byte order to the helper. A test constructs an IniText from bytes,
 * looks values up, changes some with set(), and then takes bytes() as the file to be saved. Text
 * an encoding cannot hold and bytes it cannot form are tried as well.
 */
#include <gtest/gtest.h>

#include "platform/ini_text.h"
#include "platform/text.h"

namespace {

using platform::IniText;
using Encoding = IniText::Encoding;

// The text in the encoding, with the mark that encoding's files carry.
std::string encoded(const std::string& utf8, Encoding encoding) {
    std::string bytes;
    switch (encoding) {
        // This encoding has no mark, which is why its files are recognised by the lack of one.
        case Encoding::Windows1251: return platform::toCp1251(utf8).value();
        case Encoding::Utf8: return "\xEF\xBB\xBF" + utf8;
        case Encoding::Utf16Le:
        case Encoding::Utf16Be:
            bytes = encoding == Encoding::Utf16Le ? "\xFF\xFE" : "\xFE\xFF";
            for (const char16_t unit : platform::toUtf16(utf8)) {
                // "Ё" is U+0401, so high is 04 and low is 01: little-endian writes 01 04,
                // big-endian 04 01. A character outside the basic plane arrives as two units, each
                // swapped on its own.
                const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
                bytes += encoding == Encoding::Utf16Le ? std::string{low, high} : std::string{high, low};
            }
            return bytes;
    }
    return bytes;
}

const std::pair<Encoding, const char*> kEncodings[] = {
    {Encoding::Windows1251, "Windows-1251"},
    {Encoding::Utf8, "UTF-8 with its mark"},
    {Encoding::Utf16Le, "UTF-16 LE"},
    {Encoding::Utf16Be, "UTF-16 BE"},
};

TEST(IniText, EachEncodingIsReadByItsMarkAndWrittenBackInIt) {
    const std::string before = "[Setup]\r\nReport=0\r\n; Ёлкин\r\n[Passwords]\r\nБухгалтер=0110\r\n";
    const std::string after =
        "[Setup]\r\nReport=0\r\n; Ёлкин\r\nInitialDir=C:\\Списки\\\r\n[Passwords]\r\nБухгалтер=1111\r\n";
    for (const auto& [encoding, what] : kEncodings) {
        IniText ini(encoded(before, encoding));
        EXPECT_EQ(ini.encoding(), encoding) << what;
        // The mark is not part of the first section's name.
        EXPECT_EQ(ini.value("Setup", "Report"), "0") << what;
        EXPECT_EQ(ini.value("passwords", "БУХГАЛТЕР"), "0110") << what;
        // A key the section lacks goes after the section's last line, here the comment, and before
        // [Passwords].
        ASSERT_TRUE(ini.set("Setup", "InitialDir", "C:\\Списки\\")) << what;
        // The key is matched with letter case aside. Its line keeps the spelling "Бухгалтер" and
        // changes in the value.
        ASSERT_TRUE(ini.set("Passwords", "бухгалтер", "1111")) << what;
        EXPECT_EQ(ini.bytes(), encoded(after, encoding)) << what;
    }
}

TEST(IniText, OnlyWindows1251RefusesWhatItCannotHold) {
    for (const auto& [encoding, what] : kEncodings) {
        const std::string before = encoded("[Setup]\r\nInitialDir=C:\\\r\n", encoding);
        IniText ini(before);
        // The emoji needs a surrogate pair in UTF-16, so this also covers text beyond single
        // units.
        const bool held = ini.set("Setup", "InitialDir", "D:\\项目 😀\\");
        EXPECT_EQ(held, encoding != Encoding::Windows1251) << what;
        EXPECT_EQ(ini.value("Setup", "InitialDir"), held ? "D:\\项目 😀\\" : "C:\\") << what;
        if (!held) {
            EXPECT_EQ(ini.bytes(), before) << what;
        }
        // Text that is no well-formed UTF-8 has no place in any of them.
        EXPECT_FALSE(ini.set("Setup", "InitialDir", "C:\\\xC1\x9C")) << what;
    }
}

TEST(IniText, AFileWithoutAMarkIsWindows1251WhateverItHolds) {
    // UTF-16 LE without its mark, and UTF-8 without its mark: bytes of Windows-1251.
    const std::string unmarked[] = {encoded("[Setup]\r\nReport=0\r\n", Encoding::Utf16Le).substr(2),
                                    "[\xD0\xA1]\r\nReport=0\r\n"};
    for (const std::string& bytes : unmarked) {
        IniText ini(bytes);
        EXPECT_EQ(ini.encoding(), Encoding::Windows1251);
        EXPECT_EQ(ini.bytes(), bytes);
    }
    // Read as Windows-1251, D0 is "Р" and A1 is "Ў", so the section has a two-letter name, not the
    // "С" that UTF-8 would give.
    EXPECT_EQ(IniText("[\xD0\xA1]\r\nReport=0\r\n").value("РЎ", "Report"), "0");
}

TEST(IniText, BytesTheEncodingDoesNotFormStayAsTheyStand) {
    // Broken UTF-8 after a UTF-8 mark, and an odd last byte after a UTF-16 one.
    const std::string broken = "\xEF\xBB\xBF[Setup]\r\nFileName=\xC0\x8D\xFF\r\nReport=1\r\n";
    IniText ini(broken);
    // Changing one line must not re-encode its neighbours: C0 8D FF has to come out unaltered.
    ASSERT_TRUE(ini.set("Setup", "Report", "0"));
    EXPECT_EQ(ini.bytes(), "\xEF\xBB\xBF[Setup]\r\nFileName=\xC0\x8D\xFF\r\nReport=0\r\n");

    IniText odd(encoded("[Setup]\r\nReport=1\r\n", Encoding::Utf16Le) + "\x41");
    EXPECT_EQ(odd.value("Setup", "Report"), "1");
}

}  // namespace
