/*
 * Checks how system error codes become text: one trimmed line from the system, an optional prefix
 * joined by a colon, and a numbered fallback.
 */
#include <gtest/gtest.h>

#include "platform/win32/system_error.h"

namespace {

using platform::win32::systemError;
using platform::win32::systemMessage;

TEST(SystemErrorTest, CarriesTheSystemsTextWithoutLineBreaks) {
    const std::string text = systemMessage(ERROR_ACCESS_DENIED);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_NE(text.back(), ' ');
    EXPECT_NE(text, systemMessage(ERROR_FILE_NOT_FOUND));

    EXPECT_EQ(systemError(ERROR_ACCESS_DENIED, "Ключ \"A\"").what(), "Ключ \"A\": " + text);
    EXPECT_EQ(systemError(ERROR_ACCESS_DENIED).what(), text);
}

TEST(SystemErrorTest, CodeWithoutTextIsNamedByNumber) {
    // Bit 29 is reserved for application codes, so the system has no message; 0x2000FFFF is
    // 536936447 in decimal.
    EXPECT_EQ(systemMessage(0x2000FFFF), "Системная ошибка 536936447");
}

}  // namespace
