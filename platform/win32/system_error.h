#pragma once
#include <windows.h>

#include <string>

#include "platform/error.h"

namespace platform::win32 {

// The system's own text for a Win32 error code, in UTF-8, without the
// trailing line break; the code itself when the system has no text for it.
std::string systemMessage(DWORD code);

// The error as the window handlers show it: "context: text", or the bare
// text when there is no context.
PlatformError systemError(DWORD code, const std::string& context = {});

}  // namespace platform::win32
