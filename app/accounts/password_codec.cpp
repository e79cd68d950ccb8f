/*
 * Turns password bytes into a string of "0" and "1" and back. encodePassword adds a table entry to
 * each byte and writes the sum as bits; decodePassword reads the bits and subtracts the same
 * entry, so both must use keyFor with the same position.
 */
#include "password_codec.h"

namespace tilvar {

const std::array<std::uint8_t, 10> kPasswordKey = {0x5A, 0x17, 0xC3, 0x8E, 0x21,
                                                  0x6B, 0xF4, 0x39, 0xA2, 0x0D};

namespace {

// Positions count from 1, so the first byte takes entry 1 and the tenth entry 0.
std::uint8_t keyFor(std::size_t index) { return kPasswordKey[(index + 1) % kPasswordKey.size()]; }

}  // namespace

std::string byteToBits(std::uint8_t byte) {
    std::string bits(8, '0');
    for (int bit = 0; bit < 8; ++bit)
        if (byte & (0x80 >> bit)) bits[static_cast<std::size_t>(bit)] = '1';
    return bits;
}

// Fewer than eight characters leave the low bits zero: "101" gives 0xA0.
std::uint8_t bitsToByte(std::string_view eight) {
    std::uint8_t byte = 0;
    for (std::size_t bit = 0; bit < 8 && bit < eight.size(); ++bit)
        if (eight[bit] == '1') byte |= static_cast<std::uint8_t>(0x80 >> bit);
    return byte;
}

std::string encodePassword(std::string_view bytes) {
    std::string stored;
    stored.reserve(bytes.size() * 8);
    // The sum is cut to one byte: 250 plus an entry of 10 gives 4, and decoding takes 4 minus 10
    // back to 250.
    for (std::size_t k = 0; k < bytes.size(); ++k)
        stored += byteToBits(static_cast<std::uint8_t>(static_cast<std::uint8_t>(bytes[k]) + keyFor(k)));
    return stored;
}

std::string decodePassword(std::string_view stored) {
    // The division drops an incomplete last group: 19 characters give 2 bytes.
    std::string bytes(stored.size() / 8, '\0');
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<char>(static_cast<std::uint8_t>(bitsToByte(stored.substr(k * 8, 8)) - keyFor(k)));
    return bytes;
}

}  // namespace tilvar
