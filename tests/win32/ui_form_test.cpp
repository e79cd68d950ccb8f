/*
 * Checks the form library against the real windows it creates: tests act on the form model or on a
 * window and look for the effect on the other side. FormTest realizes a MainForm before each of
 * its tests, so handles are there from the start; geometry comes from clientOf() and placeIn(),
 * painted output from lastInkColumn(). Sent messages take effect before the next line, whereas the
 * modal test posts its click, which has to wait for a loop that is not running yet. The last test
 * skips MainForm and builds a form whose panels start hidden.
 */
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "platform/text.h"
#include "platform/ui/button.h"
#include "platform/ui/edit.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/status_bar.h"
#include "ui_fixture.h"

namespace {

// Margin the form adds on each side of its content, at 96 DPI: a width of 300 gives a client area
// of 310.
constexpr int kBorder = 5;

struct MainForm : ui::Form {
    MainForm() : ui::Form("Тильвар: окно", 300, 200) {
        ui::MenuItem save{1, "Сохранение", "Ctrl+S", 'S', true, true, [this] { ++saves; }, {}};
        ui::MenuItem file{0, "Файл", "", 0, false, true, {}, {save}};
        ui::MenuItem about{6, "О программе", "", 0, false, true, [this] { ++abouts; }, {}};
        menu.items = {file, about};
    }
    ui::Label label{*this, nullptr, {10, 10, 200, 16}, "Путь: C:\\1C & Co"};
    ui::Edit edit{*this, nullptr, {10, 30, 200, 21}};
    // The last argument shows the panel from the start; without it the panel begins hidden and its
    // button would have no window yet.
    ui::Panel panel{*this, nullptr, {10, 60, 200, 80}, {}, true};
    ui::Button inPanel{*this, &panel, {5, 5, 80, 25}, "Кнопка"};
    ui::StatusBar status{*this, {0, 180, 300, 20}};
    ui::RichText rich{*this, nullptr, {220, 10, 70, 60}};
    int saves = 0, abouts = 0;
};

class FormTest : public UiTest {
protected:
    void SetUp() override { realize(form); }
    MainForm form;
};

RECT clientOf(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

POINT placeIn(HWND parent, HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    // The window rectangle is in screen coordinates; the result counts from the parent's client
    // corner to the child's outer edge, its frame included.
    POINT corner{rect.left, rect.top};
    ScreenToClient(parent, &corner);
    return corner;
}

TEST_F(FormTest, TheMainWindowHasTheClientSizeAndFixedFrame) {
    const HWND window = hwndOf(form);
    ASSERT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(UiTest::windowText(window), L"Тильвар: окно");
    const RECT client = clientOf(window);
    EXPECT_EQ(client.right, 300 + 2 * kBorder);
    EXPECT_EQ(client.bottom, 200 + 2 * kBorder);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MAXIMIZEBOX));
}

TEST_F(FormTest, ControlsSitInsideTheBorderOrTheirPanel) {
    const POINT label = placeIn(hwndOf(form), hwndOf(form.label));
    EXPECT_EQ(label.x, 10 + kBorder);
    EXPECT_EQ(label.y, 10 + kBorder);
    EXPECT_EQ(GetParent(hwndOf(form.inPanel)), hwndOf(form.panel));
    const POINT button = placeIn(hwndOf(form.panel), hwndOf(form.inPanel));
    EXPECT_EQ(button.x, 5);
    EXPECT_EQ(button.y, 5);
}

TEST_F(FormTest, TheStatusBarTextIsItsWindowText) {
    form.status.setText("Всего информационных баз: 3");
    EXPECT_EQ(platform::narrow(windowText(hwndOf(form.status))), "Всего информационных баз: 3");
    EXPECT_EQ(probe(L"text \"Тильвар: окно\" msctls_statusbar32"),
              std::vector<std::string>{"Всего информационных баз: 3"});
}

TEST_F(FormTest, LabelsShowAmpersandsAsTheyAre) {
    const HWND label = hwndOf(form.label);
    // SS_NOPREFIX stops the static control from taking & as an underline mark for the next letter.
    EXPECT_TRUE(GetWindowLongPtrW(label, GWL_STYLE) & SS_NOPREFIX);
    EXPECT_EQ(windowText(label), L"Путь: C:\\1C & Co");
}

TEST_F(FormTest, MeasuredWidthGrowsWithTheText) {
    const int empty = form.label.textWidth("");
    const int short_ = form.label.textWidth("Путь");
    const int long_ = form.label.textWidth("Путь к информационной базе");
    EXPECT_EQ(empty, 0);
    EXPECT_GT(short_, 10);
    EXPECT_GT(long_, 3 * short_);
}

// The rightmost pixel column of a window's own painting that holds ink
// (darker than mid-grey), or -1.
int lastInkColumn(HWND window) {
    const RECT client = clientOf(window);
    const HDC screen = GetDC(window);
    const HDC memory = CreateCompatibleDC(screen);
    // Made from the window's DC: a new memory DC holds a one-bit bitmap, and a bitmap compatible
    // with that would lose the colours.
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    // A new bitmap has no defined content; unpainted black would count as ink.
    FillRect(memory, &client, GetSysColorBrush(COLOR_BTNFACE));
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    int last = -1;
    for (int x = 0; x < client.right; ++x)
        for (int y = 0; y < client.bottom; ++y) {
            const COLORREF pixel = GetPixel(memory, x, y);
            // The channels sum to at most 765; below 384 is ink. A light grey of 240 per channel
            // gives 720 and is background, black text gives 0.
            if (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 3 * 128) last = x;
        }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return last;
}

struct NarrowForm : ui::Form {
    NarrowForm() : ui::Form("Тильвар: подписи", 100, 40) {}
    ui::Label caption{*this, nullptr, {0, 0, 60, 13}, "Информационные базы доступные  выбранному пользователю:"};
    ui::Label pathLine{*this, nullptr, {0, 20, 60, 13}};
};

TEST_F(FormTest, ALabelGrowsToHoldItsTextAndTheWindowWithIt) {
    NarrowForm narrow;
    realize(narrow);
    const HWND caption = hwndOf(narrow.caption);
    const LONG width = clientOf(caption).right;
    EXPECT_GT(width, 60);
    // Columns run from 0 to width - 1, so ink in the last one would hint at a cut letter; at least
    // one column must stay empty.
    EXPECT_LT(lastInkColumn(caption), width - 1);  // the last letter is whole
    EXPECT_GE(clientOf(hwndOf(narrow)).right, placeIn(hwndOf(narrow), caption).x + width + kBorder);
    EXPECT_EQ(clientOf(hwndOf(narrow.pathLine)).right, 60);  // an empty label keeps its width
}

TEST_F(FormTest, TypedTextReachesTheModel) {
    // Changes the window directly and not through the model, so the edit's change notification has
    // to carry the text to text().
    SetWindowTextW(hwndOf(form.edit), L"Иванов");
    EXPECT_EQ(form.edit.text(), "Иванов");
    form.edit.setText("Петров");
    EXPECT_EQ(windowText(hwndOf(form.edit)), L"Петров");
}

TEST_F(FormTest, RichTextSelectsAllOfItsText) {
    form.rich.setText("root   Пароль\r\nКадровик Пароль");
    form.rich.selectAll();
    // Start values that differ from the expected ones, so an unanswered message fails the test.
    DWORD start = 1, end = 0;
    SendMessageW(hwndOf(form.rich), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(hwndOf(form.rich))));
    // Rules out an empty control, where start and end would both be 0 and match the length.
    EXPECT_GT(end, 20u);
}

TEST_F(FormTest, FocusGoesBothWays) {
    form.edit.setFocus();
    EXPECT_EQ(GetFocus(), hwndOf(form.edit));
    SetFocus(hwndOf(form.inPanel));
    EXPECT_EQ(form.focused(), &form.inPanel);
}

TEST_F(FormTest, VisibilityEnabledAndHintsReachTheWindows) {
    form.panel.hide();
    // IsWindowVisible also looks at the ancestors, so the button tells whether its panel is shown.
    EXPECT_FALSE(IsWindowVisible(hwndOf(form.inPanel)));
    form.panel.show();
    EXPECT_TRUE(IsWindowVisible(hwndOf(form.inPanel)));
    form.edit.setEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(hwndOf(form.edit)));
    const HWND tooltip = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr);
    ASSERT_TRUE(tooltip);
    const auto tools = [&] { return SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0); };
    const LRESULT before = tools();
    form.edit.setHint("Имя пользователя\nкак в 1С");
    EXPECT_EQ(tools(), before + 1);
    form.edit.setHint("");
    EXPECT_EQ(tools(), before);
}

TEST_F(FormTest, ClicksOnBackgroundsReachTheirWidgets) {
    int label = 0, panel = 0, status = 0, background = 0;
    form.label.onClick = [&] { ++label; };
    form.panel.onClick = [&] { ++panel; };
    form.status.onClick = [&] { ++status; };
    form.onClick = [&] { ++background; };
    const struct {
        HWND window;
        const int& count;
    } cases[] = {{hwndOf(form.label), label},
                 {hwndOf(form.panel), panel},
                 {hwndOf(form.status), status},
                 {hwndOf(form), background}};
    for (const auto& target : cases) {
        // The point misses the button in the panel, which covers 5 to 85 across, and in the form
        // it falls into the top border, 2 of 5 pixels down, where no control lies.
        click(target.window, 150, 2);
        EXPECT_EQ(target.count, 1) << "window " << target.window;
    }
    // A total of 4 shows that no click was also passed on to a second widget, such as the parent.
    EXPECT_EQ(label + panel + status + background, 4);
}

TEST_F(FormTest, ABusyFormShowsTheWaitCursorOverItsControls) {
    const HWND edit = hwndOf(form.edit);
    const auto askCursor = [&] {
        // Asks as the system does when the mouse moves over the edit; a true result means the
        // cursor was set and default handling stops.
        return SendMessageW(edit, WM_SETCURSOR, reinterpret_cast<WPARAM>(edit), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    };
    form.setBusy(true);
    EXPECT_TRUE(askCursor());
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
    form.setBusy(false);
    askCursor();
    EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_WAIT));
}

TEST_F(FormTest, MenuCommandsAndShortcutsRunTheItems) {
    const HWND window = hwndOf(form);
    const HMENU bar = GetMenu(window);
    ASSERT_TRUE(bar);
    EXPECT_EQ(GetMenuItemCount(bar), 2);
    const UINT aboutId = GetMenuItemID(bar, 1);  // a command right on the bar
    SendMessageW(window, WM_COMMAND, aboutId, 0);
    EXPECT_EQ(form.abouts, 1);

    wchar_t caption[64] = {};
    GetMenuStringW(GetSubMenu(bar, 0), 0, caption, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(caption), L"Сохранение\tCtrl+S");
    // 1 is the id of the save item, not its position, which is 0 in the first submenu.
    form.menu.setEnabled(1, false);
    EXPECT_TRUE(GetMenuState(GetSubMenu(bar, 0), 0, MF_BYPOSITION) & MF_GRAYED);
    form.menu.setEnabled(1, true);
    EXPECT_FALSE(GetMenuState(GetSubMenu(bar, 0), 0, MF_BYPOSITION) & MF_GRAYED);
}

TEST_F(FormTest, AClosedFormLosesItsWindows) {
    // Handles are taken first: after close() the peers are gone and hwndOf() could not give them.
    const HWND button = hwndOf(form.inPanel);
    const HWND window = hwndOf(form);
    form.close();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(button));
    EXPECT_EQ(form.peer(), nullptr);
    EXPECT_EQ(form.inPanel.peer(), nullptr);
    form.inPanel.setText("no window, no harm");
}

struct Holder : ui::Form {
    Holder() : ui::Form("Тильвар: кнопка", 100, 50) {
        button = std::make_unique<ui::Button>(*this, nullptr, ui::Rect{0, 0, 50, 20}, "x");
    }
    std::unique_ptr<ui::Button> button;
};

TEST_F(FormTest, AGoneControlTakesItsWindowAlong) {
    Holder holder;
    realize(holder);
    const HWND button = hwndOf(*holder.button);
    ASSERT_TRUE(IsWindow(button));
    holder.button.reset();
    EXPECT_FALSE(IsWindow(button));
    EXPECT_TRUE(IsWindow(hwndOf(holder)));
}

TEST_F(FormTest, ADpiChangeRescalesPlacesAndFonts) {
    const HWND window = hwndOf(form);
    const HWND edit = hwndOf(form.edit);
    RECT suggested{};
    GetWindowRect(window, &suggested);
    // 192 DPI is twice 96. The suggested rectangle is the window's present one, so the growth to a
    // client width of 620 must come from the form's own layout and not from the message.
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(clientOf(window).right, 2 * (300 + 2 * kBorder));
    // The edit is 200 wide, 400 after scaling; its client area lacks a border edge on both sides,
    // which is added back.
    EXPECT_EQ(clientOf(edit).right + 2 * GetSystemMetrics(SM_CXEDGE), 400);
    const POINT place = placeIn(window, edit);
    EXPECT_EQ(place.x, 2 * (10 + kBorder));
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), sizeof font, &font);
    // MulDiv rounds 21.33 to 21; a negative height asks for the character height without internal
    // leading.
    EXPECT_EQ(font.lfHeight, -MulDiv(8, 192, 72));  // 8 points at 192 DPI
}

struct Dialog : ui::Form {
    Dialog() : ui::Form("Тильвар: диалог", 200, 100, {true, 5}) {}
    ui::Button ok{*this, nullptr, {10, 10, 80, 25}, "Готово"};
};

TEST_F(FormTest, ADialogIsOwnedAndHasOnlyACloseBox) {
    Dialog dialog;
    realize(dialog, &form);
    const HWND window = hwndOf(dialog);
    EXPECT_EQ(GetWindow(window, GW_OWNER), hwndOf(form));
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
}

TEST_F(FormTest, AModalDialogDisablesItsOwnerUntilItCloses) {
    Dialog dialog;
    realize(dialog, &form);
    const HWND window = hwndOf(dialog);
    // Starts as true so that the later check fails if the click handler did not run.
    bool ownerEnabledMeanwhile = true;
    dialog.ok.onClick = [&] {
        ownerEnabledMeanwhile = IsWindowEnabled(hwndOf(form));
        dialog.close();
    };
    // Posted before the call that blocks: showModal's loop takes it from the queue. A sent click
    // would close the dialog before it was modal.
    PostMessageW(hwndOf(dialog.ok), BM_CLICK, 0, 0);
    ui::showModal(dialog, form, *loop);
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(IsWindowEnabled(hwndOf(form)));
    EXPECT_EQ(GetActiveWindow(), hwndOf(form));
}

// A hidden panel's controls get their windows when the panel first shows,
// with what was set on them meanwhile and in their own order; a panel still
// hidden inside it waits for its own showing.
TEST_F(UiTest, HiddenPanelsMakeTheirControlsWhenFirstShown) {
    struct PanelForm : ui::Form {
        PanelForm() : ui::Form("Тильвар: панели", 300, 200) {}
        ui::Panel overlay{*this, nullptr, {10, 10, 250, 150}};
        ui::RichText list{*this, &overlay, {5, 5, 200, 60}};
        ui::Button close{*this, &overlay, {5, 70, 80, 25}, "Закрыть"};
        ui::Panel inner{*this, &overlay, {5, 100, 200, 40}};
        ui::Button innerButton{*this, &inner, {5, 5, 80, 25}, "Внутри"};
    } form;
    realize(form);
    ASSERT_NE(hwndOf(form.overlay), nullptr);
    EXPECT_EQ(hwndOf(form.list), nullptr);
    // The list has no window yet, so the text stays in the control until the panel is shown.
    form.list.setText("root     Пароль");

    form.overlay.show();
    const HWND list = hwndOf(form.list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(platform::narrow(windowText(list)), "root     Пароль");
    // The next sibling in z-order must be the control declared after it, though both windows were
    // made late.
    EXPECT_EQ(GetWindow(list, GW_HWNDNEXT), hwndOf(form.close));
    EXPECT_TRUE(IsWindowVisible(list));
    EXPECT_EQ(hwndOf(form.innerButton), nullptr);

    form.inner.show();
    ASSERT_NE(hwndOf(form.innerButton), nullptr);
    EXPECT_EQ(GetParent(hwndOf(form.innerButton)), hwndOf(form.inner));
}

}  // namespace
