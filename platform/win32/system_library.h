#pragma once
#include <windows.h>

namespace platform::win32 {

// A library of the system, loaded on first use rather than when the program
// starts, so that the first window does not wait for libraries only a later
// command needs. It comes from the system folder alone, never from the
// program's folder or the search path, and stays loaded for the process.
// Throws PlatformError naming the library when it cannot be loaded.
HMODULE systemLibrary(const wchar_t* file);

// A function of such a library; throws PlatformError naming the function
// when the library lacks it. Keep the result in a function-local static so
// the lookup is made once.
FARPROC systemProcedure(const wchar_t* file, const char* name);

template <class Function>
Function* systemFunction(const wchar_t* file, const char* name) {
    // FARPROC is the generic function pointer every export comes as.
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(systemProcedure(file, name)));
}

}  // namespace platform::win32
