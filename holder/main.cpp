// Dormel, the profile holder: while it runs under an account, that account's
// profile and registry hive stay loaded. It owns one hidden window, by which
// the main program finds it, and waits at idle priority until told to quit.
#include <windows.h>

namespace {

constexpr wchar_t kClassName[] = L"Dormel";

LRESULT CALLBACK holderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// Whatever the command line holds is ignored; every way out ends with 0.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = holderWindowProc;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassW(&windowClass)) return 0;

    // Never shown: a hidden window has no task-bar button, whatever its styles.
    if (!CreateWindowExW(WS_EX_APPWINDOW, kClassName, L"Dormel", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                         instance, nullptr))
        return 0;

    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
