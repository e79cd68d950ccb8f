// What the start-up benchmark holds Tilvar's first paint against: a bare
// window with a list box and a status bar, built as the product's programs
// are (manifest, static link), doing nothing else.
#include <windows.h>
#include <commctrl.h>

namespace {

// CreateWindowExW sends WM_CREATE before it returns, so both child controls exist before wWinMain
// shows the window. WM_CLOSE falls through to DefWindowProcW, which destroys the window and so
// brings WM_DESTROY.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const auto instance = GetModuleHandleW(nullptr);
            CreateWindowExW(WS_EX_CLIENTEDGE, L"ListBox", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 5, 45, 353, 177,
                            window, nullptr, instance, nullptr);
            // The zero position and size are deliberate: a status bar places itself along the
            // parent's bottom edge.
            HWND status = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, window,
                                          nullptr, instance, nullptr);
            SendMessageW(status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L"Всего информационных баз: 0 , помечено: 0"));
            return 0;
        }
        case WM_DESTROY:
            // Posts WM_QUIT, for which GetMessageW returns 0 and the loop in wWinMain ends.
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // Registers the status bar class, so it has to come before the window whose WM_CREATE uses it;
    // ListBox is a system class.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour is passed as its index plus one, so that index 0 differs from a null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"TilvarBareWindow";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Tilvar bare window",
                                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 373, 320, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    // Sends WM_PAINT straight to windowProc if an area is invalid, without waiting for the message
    // loop.
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
