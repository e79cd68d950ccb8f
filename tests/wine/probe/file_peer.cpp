// tilvar_file_peer: what other programs do to the settings file, for the
// Wine tests.
//
//   file_peer hold PATH                 holds the file open as an editor or a
//                                       backup agent may: reading and writing,
//                                       sharing writing and deleting but not
//                                       reading; prints "held" once it is, and
//                                       lets go when its message-only window
//                                       (class TilvarFileHolder) gets WM_QUIT
//   file_peer profile PATH SECTION KEY  the value as GetPrivateProfileStringW
//                                       reads it
//
// Output is UTF-8. Exit code 0: done, 1: the file could not be opened or
// the key is absent, 2: bad command line.
#include <windows.h>

#include <string>

namespace {

void writeUtf8(DWORD stream, const std::wstring& line) {
    const std::wstring text = line + L"\n";
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), bytes, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(stream), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

int hold(const wchar_t* path) {
    const HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        writeUtf8(STD_ERROR_HANDLE, L"file_peer: cannot open " + std::wstring(path));
        return 1;
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TilvarFileHolder";
    RegisterClassW(&windowClass);
    CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance,
                    nullptr);
    writeUtf8(STD_OUTPUT_HANDLE, L"held");
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    CloseHandle(file);
    return 0;
}

int profile(const wchar_t* path, const wchar_t* section, const wchar_t* key) {
    constexpr wchar_t kAbsent[] = L"\x01absent";
    wchar_t value[4096] = {};
    GetPrivateProfileStringW(section, key, kAbsent, value, static_cast<DWORD>(std::size(value)), path);
    if (std::wstring(value) == kAbsent) return 1;
    writeUtf8(STD_OUTPUT_HANDLE, value);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"hold" && argc == 3) return hold(argv[2]);
    if (command == L"profile" && argc == 5) return profile(argv[2], argv[3], argv[4]);
    writeUtf8(STD_ERROR_HANDLE, L"usage: file_peer hold PATH | profile PATH SECTION KEY");
    return 2;
}
