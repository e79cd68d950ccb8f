/*
 * Checks that stored passwords decode back to the same bytes, whatever those bytes are. A password
 * byte is stored as eight '0' or '1' characters, mixed with a key entry picked by the byte's
 * position.
 */
#include <gtest/gtest.h>

#include "app/accounts/password_codec.h"

namespace {

using namespace tilvar;

TEST(PasswordCodec, RoundTripsAnyBytes) {
    for (const std::string password : {std::string(), std::string("a"), std::string("Пароль-2026"),
                                       std::string("\x00\xFF\x80 ", 4), std::string(25, 'z')})
        EXPECT_EQ(decodePassword(encodePassword(password)), password);
}

TEST(PasswordCodec, BitsAreMostSignificantFirst) {
    EXPECT_EQ(byteToBits(0x81), "10000001");
    EXPECT_EQ(bitsToByte("10000001"), 0x81);
    EXPECT_EQ(bitsToByte("1x2y0001"), 0x81);  // anything but "1" is a zero bit
}

TEST(PasswordCodec, KeyEntryFollowsThePositionCountedFromOne) {
    // Zero bytes let the key entry itself show in the stored digits. Byte 1 takes entry 1, byte 9
    // entry 9, byte 10 wraps to entry 0 and byte 11 is back at entry 1.
    const std::string password(11, '\0');
    const std::string stored = encodePassword(password);
    ASSERT_EQ(stored.size(), 88u);
    EXPECT_EQ(stored.substr(0, 8), byteToBits(kPasswordKey[1]));
    EXPECT_EQ(stored.substr(8 * 8, 8), byteToBits(kPasswordKey[9]));
    EXPECT_EQ(stored.substr(9 * 8, 8), byteToBits(kPasswordKey[0]));
    EXPECT_EQ(stored.substr(10 * 8, 8), byteToBits(kPasswordKey[1]));
}

TEST(PasswordCodec, IncompleteGroupsAreIgnored) {
    EXPECT_EQ(decodePassword("1010101"), "");
    const std::string two = encodePassword("ab");
    // Of these 17 digits, 16 make "ab" and the last is dropped.
    EXPECT_EQ(decodePassword(two + "1"), "ab");
}

}  // namespace
