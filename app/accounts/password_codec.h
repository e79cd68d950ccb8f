#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The stored form of a remembered password: eight "0"/"1" characters per
// byte, each byte shifted by a key table entry chosen by its position.
namespace tilvar {

extern const std::array<std::uint8_t, 10> kPasswordKey;

std::string byteToBits(std::uint8_t byte);
// The first character is the most significant bit; only "1" is a one bit.
std::uint8_t bitsToByte(std::string_view eight);

// Bytes in, bits out; characters after the last full group of eight are
// ignored on the way back.
std::string encodePassword(std::string_view bytes);
std::string decodePassword(std::string_view stored);

}  // namespace tilvar
