// A window with one control of each class the probe reads, filled with the
// texts that the probe's own test expects: it checks the harness apart from
// the product. A hidden ListBox comes first so that only visible controls
// are counted.
#include <windows.h>
#include <commctrl.h>

#include <initializer_list>

namespace {

constexpr wchar_t kTitle[] = L"Tilvar probe fixture";

// Adds WS_CHILD but not WS_VISIBLE, so a control stays hidden unless the caller asks for it. For a
// child window the menu parameter carries the control id; the cast through INT_PTR widens the int
// to pointer size first.
HWND child(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int x, int y,
           int w, int h, int id) {
    return CreateWindowExW(0, className, text, WS_CHILD | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

void fill(HWND window) {
    // Lies at the same place as the visible list. A reader that counted hidden controls would take
    // this one as ListBox 0 and get "hidden" instead of "alpha".
    HWND hiddenList = child(window, L"ListBox", L"", WS_BORDER, 10, 10, 150, 80, 100);
    SendMessageW(hiddenList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"hidden"));

    // Without LBS_SORT the rows keep the order in which they are added, so the selected index 1 is
    // the second one, "Бета".
    HWND list = child(window, L"ListBox", L"", WS_VISIBLE | WS_BORDER | LBS_NOTIFY, 10, 10, 150, 80, 101);
    for (const wchar_t* row : {L"alpha", L"Бета", L"Я последняя"})
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
    SendMessageW(list, LB_SETCURSEL, 1, 0);

    // The height of 120 includes the drop-down list, not just the closed box. With
    // CBS_DROPDOWNLIST the control's own text is the selected row, here index 1, "Пользователь".
    HWND combo = child(window, L"ComboBox", L"", WS_VISIBLE | CBS_DROPDOWNLIST, 170, 10, 150, 120, 102);
    for (const wchar_t* row : {L"root", L"Пользователь"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
    SendMessageW(combo, CB_SETCURSEL, 1, 0);

    child(window, L"Static", L"Путь:", WS_VISIBLE, 10, 100, 60, 20, 103);
    child(window, L"Static", L"C:\\A\\", WS_VISIBLE, 80, 100, 240, 20, 104);

    HWND grid = child(window, WC_LISTVIEWW, L"", WS_VISIBLE | WS_BORDER | LVS_REPORT, 10, 130, 310, 80, 105);
    // The first pair holds the column headings, the second the only row. Headings don't count as
    // items, so the grid reports one row.
    const wchar_t* cells[2][2] = {{L"Имя", L"Путь"}, {L"Бухгалтерия", L"C:\\1C\\Бух\\"}};
    for (int column = 0; column < 2; ++column) {
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_WIDTH;
        c.cx = 150;
        c.pszText = const_cast<LPWSTR>(cells[0][column]);
        SendMessageW(grid, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&c));
    }
    // Inserting an item sets only its first column, so iSubItem must still be 0 here. The second
    // cell follows with LVM_SETITEMTEXTW, which takes the row from wParam and the column from
    // iSubItem.
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<LPWSTR>(cells[1][0]);
    SendMessageW(grid, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    item.iSubItem = 1;
    item.pszText = const_cast<LPWSTR>(cells[1][1]);
    SendMessageW(grid, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&item));

    HWND status = child(window, STATUSCLASSNAMEW, L"", WS_VISIBLE, 0, 0, 0, 0, 106);
    // Right edges of the parts: the first ends at 300, and -1 stretches the second to the bar's
    // end. The parts must exist before text is set in part 1.
    int edges[] = {300, -1};
    SendMessageW(status, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
    SendMessageW(status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L"Всего информационных баз: 3 , помечено: 0"));
    SendMessageW(status, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(L"второй"));
}

// Filling during WM_CREATE means the controls hold their texts before ShowWindow, so a program
// that waits for the visible window finds it complete.
LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        fill(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // The list view and status bar classes must be registered before fill creates those controls.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"TilvarProbeFixture";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, kTitle, WS_OVERLAPPEDWINDOW, 50, 50,
                                  340, 270, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, SW_SHOW);
    MSG message;
    // Comparing with 0 ends the loop on WM_QUIT and also on the error result -1.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
