#include <windows.h>

#include <gtest/gtest.h>

#include "platform/text.h"
#include "platform/win32/backends.h"

namespace {

// The clipboard's data in one format, as another program would get it.
std::optional<std::string> clipboardBytes(UINT format) {
    if (!OpenClipboard(nullptr)) return std::nullopt;
    std::optional<std::string> bytes;
    if (const HANDLE data = GetClipboardData(format)) {
        const auto* start = static_cast<const char*>(GlobalLock(data));
        bytes = std::string(start, GlobalSize(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return bytes;
}

TEST(ClipboardTest, TextGoesAsUnicodeAndAsRichText) {
    const std::string rtf = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Courier;}}\\f0 buh \\'c6}";
    platform::win32::makeClipboard()->putText(rtf, "buh Ж\r\nкадры 2");

    const auto unicode = clipboardBytes(CF_UNICODETEXT);
    ASSERT_TRUE(unicode);
    EXPECT_EQ(platform::narrow(reinterpret_cast<const wchar_t*>(unicode->c_str())), "buh Ж\r\nкадры 2");
    const auto rich = clipboardBytes(RegisterClipboardFormatW(L"Rich Text Format"));
    ASSERT_TRUE(rich);
    EXPECT_EQ(std::string(rich->c_str()), rtf);
    // Programs that ask for 8-bit text get it in the system's code page.
    const auto ansi = clipboardBytes(CF_TEXT);
    ASSERT_TRUE(ansi);
    EXPECT_EQ(std::string(ansi->c_str()), "buh \xC6\r\n\xEA\xE0\xE4\xF0\xFB 2");
}

}  // namespace
