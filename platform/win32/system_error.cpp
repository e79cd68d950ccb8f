/*
 * Turns Win32 error codes into readable text and into exceptions. systemError only builds the
 * PlatformError; the caller throws it.
 */
#include "system_error.h"

#include "platform/text.h"
#include "platform/win32/handles.h"

namespace platform::win32 {

std::string systemMessage(DWORD code) {
    // With ALLOCATE_BUFFER the system allocates the text and stores its address here, hence the
    // cast of put().
    LocalBuffer<wchar_t> text;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<LPWSTR>(text.put()), 0, nullptr);
    // The system's texts end with a line break, which a message box would show.
    constexpr std::wstring_view kSpace = L" \t\r\n";
    // When the call fails the view is empty, so the search finds nothing and the code number is
    // given instead.
    const std::wstring_view message(text.get(), text ? length : 0);
    const auto first = message.find_first_not_of(kSpace);
    if (first == std::wstring_view::npos) return "Системная ошибка " + std::to_string(code);
    const auto last = message.find_last_not_of(kSpace);
    return narrow(message.substr(first, last - first + 1));
}

PlatformError systemError(DWORD code, const std::string& context) {
    const std::string text = systemMessage(code);
    return PlatformError(context.empty() ? text : context + ": " + text);
}

}  // namespace platform::win32
