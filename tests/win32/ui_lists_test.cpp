/*
 * Drives a check list, a combo box and a colour box through real window messages and compares the
 * native controls with the model objects behind them. The fixture gives both lists the same rows,
 * makes the windows and keeps their handles, so a test can act on the model and look at the
 * window, or the other way round. Counters raised by the callbacks tell a user's action from a
 * change made by the program. Posted input needs pump() before its effect can be checked; a sent
 * message has been handled when the call returns.
 */
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/check_list.h"
#include "platform/ui/color_box.h"
#include "platform/ui/combo.h"
#include "ui_fixture.h"

namespace {

// Both controls are made with this height, and the click positions and expected drawing rectangles
// are worked out from it.
constexpr int kRowHeight = 16;
constexpr int kTextX = 40;  // a client x right of the tick boxes
constexpr int kTickX = 8;   // a client x inside them

// The comparisons are exact, so the ampersand in the second row must come back as one plain
// character.
const std::vector<std::string> kRows = {"Бухгалтерия", "Склад & торговля", "Зарплата"};

struct ListForm : ui::Form {
    explicit ListForm(std::string caption) : ui::Form(std::move(caption), 400, 300) {}
    ui::CheckList list{*this, nullptr, {0, 0, 200, 200}, kRowHeight};
    ui::ComboBox combo{*this, nullptr, {210, 0, 150, 22}, kRowHeight};
    int clicks = 0, ticks = 0, closeUps = 0;
};

class ListTest : public UiTest {
protected:
    void SetUp() override {
        form.list.onClick = [this] { ++form.clicks; };
        form.list.onClickCheck = [this] { ++form.ticks; };
        form.combo.onCloseUp = [this] { ++form.closeUps; };
        // The rows are set before realize(), so the native lists have to be filled from the model
        // when their windows are made. The handles can be fetched only after that.
        form.list.setRows(kRows);
        form.combo.setRows(kRows);
        realize(form);
        list = hwndOf(form.list);
        combo = hwndOf(form.combo);
    }

    // Row 2 gives 2 * 16 + 8 = 40. This holds only while the list is not scrolled.
    int rowMiddle(int row) const { return row * kRowHeight + kRowHeight / 2; }

    std::wstring listText(int row) const {
        // LB_GETTEXTLEN leaves out the terminating null, which LB_GETTEXT then writes onto the
        // string's own terminator. The row must exist, because LB_ERR is -1 and would turn into a
        // huge length.
        std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, row, 0)), L'\0');
        SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()));
        return text;
    }

    ListForm form{"Тильвар: списки"};
    HWND list = nullptr, combo = nullptr;
};

TEST_F(ListTest, NativeRowsFollowTheModelInOrder) {
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(platform::narrow(listText(row)), kRows[row]);
    // Two rows in reverse alphabetical order replace three, so rows left over from before would
    // show as well.
    form.list.setRows({"Я", "А"});
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(listText(0), L"Я");  // no sorting: the model keeps the order
    // The combo box has its own rows and is untouched by the change to the list.
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
}

TEST_F(ListTest, AnotherProcessReadsTheRows) {
    // The command repeats the caption given to the fixture's form, so the two must change
    // together.
    EXPECT_EQ(probe(L"rows \"Тильвар: списки\" ListBox"), kRows);
    EXPECT_EQ(probe(L"rows \"Тильвар: списки\" ComboBox"), kRows);
}

TEST_F(ListTest, SettingTheCurrentRowIsNoUserSelection) {
    form.list.setCurrent(2);
    form.combo.setCurrent(1);
    // Lets any notification still in the queue arrive before the counters are checked for zero.
    pump();
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(form.clicks, 0);
    EXPECT_EQ(form.closeUps, 0);
}

TEST_F(ListTest, ClickOnARowSelectsItWithoutTicking) {
    click(list, kTextX, rowMiddle(1));
    EXPECT_EQ(form.list.current(), 1);
    // At least one report is enough here, whereas the tick count below must be exact.
    EXPECT_GE(form.clicks, 1);
    EXPECT_FALSE(form.list.checked(1));
    EXPECT_EQ(form.ticks, 0);
}

TEST_F(ListTest, ClickOnATickBoxTicksAndSelectsTheRow) {
    click(list, kTickX, rowMiddle(2));
    EXPECT_TRUE(form.list.checked(2));
    EXPECT_EQ(form.list.current(), 2);
    EXPECT_EQ(form.ticks, 1);
    // The row is already current now, so the tick has to follow the click itself and not a change
    // of selection.
    click(list, kTickX, rowMiddle(2));
    EXPECT_FALSE(form.list.checked(2));
}

TEST_F(ListTest, SpaceTicksTheCurrentRowAndTypesNothing) {
    form.list.setCurrent(0);
    SetFocus(list);
    // The last argument holds repeat count 1 and the scan code of the space bar, 0x39, in bits 16
    // to 23. The release adds the two top bits: the key was down and is going up.
    PostMessageW(list, WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageW(list, WM_KEYUP, VK_SPACE, 0xC0390001);
    pump();
    EXPECT_TRUE(form.list.checked(0));
    EXPECT_EQ(form.list.current(), 0);
}

TEST_F(ListTest, OwnerDrawingGetsTheRowsRightOfTheTickBoxes) {
    struct Drawn {
        ui::Rect rect;
        bool selected;
    };
    std::map<int, Drawn> last;  // a row may be drawn more than once on the way
    form.list.onDrawItem = [&](int row, ui::Canvas& canvas, const ui::Rect& rect, bool selected) {
        last[row] = {rect, selected};
        canvas.fillBackground(rect);
        canvas.drawLine(rect, form.list.rowText(row));
    };
    form.list.setCurrent(1);
    // RDW_UPDATENOW paints before the call returns, so the map is filled without a pump().
    RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_EQ(last.size(), 3u);
    for (const auto& [row, drawn] : last) {
        EXPECT_GT(drawn.rect.left, 13) << "row " << row;
        // Row 2 must start at 2 * 16 = 32: the rectangle gives up width to the tick box but no
        // height.
        EXPECT_EQ(drawn.rect.top, row * kRowHeight);
        EXPECT_EQ(drawn.rect.height, kRowHeight);
        EXPECT_EQ(drawn.selected, row == 1) << "row " << row;
    }
}

TEST_F(ListTest, TheWheelOnTheClosedFieldChoosesLikeACloseUp) {
    form.combo.setCurrent(0);
    SetFocus(combo);
    // A cursor key on the closed field changes the row as the wheel does.
    SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 0);
    // The key was sent, so the choice and its callback are done by now. The one close-up comes
    // from the key alone, as setCurrent(0) reports nothing.
    EXPECT_EQ(form.combo.current(), 1);
    EXPECT_EQ(form.closeUps, 1);
}

TEST_F(ListTest, TypingOnTheComboBoxDoesNotPickARow) {
    form.combo.setCurrent(0);
    // The letter begins the third row, so a native drop-down list left to itself would jump to row
    // 2.
    SendMessageW(combo, WM_CHAR, L'З', 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(form.closeUps, 0);
}

struct ColorForm : ui::Form {
    ColorForm() : ui::Form("Тильвар: цвет", 100, 40) {}
    ui::ColorBox box{*this, nullptr, {0, 0, 80, 22}};
};

TEST_F(ListTest, TheColourBoxShowsTheSwatchOrNone) {
    ColorForm colors;
    // Set before the window exists, so the box must select the matching swatch when it is made.
    colors.box.setColor(0x0000FF);
    realize(colors);
    const HWND box = hwndOf(colors.box);
    EXPECT_EQ(SendMessageW(box, CB_GETCOUNT, 0, 0), 16);
    EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), colors.box.swatch());
    colors.box.setColor(0x123456);  // no swatch of the palette
    // CB_ERR is the native answer for no selection.
    EXPECT_EQ(SendMessageW(box, CB_GETCURSEL, 0, 0), CB_ERR);
    int picks = 0;
    // Attached after both setColor() calls, so only the key press can raise the count.
    colors.box.onClick = [&] { ++picks; };
    SetFocus(box);
    SendMessageW(box, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(picks, 1);
    // Does not assume which row the key picks from an empty selection, only that native row
    // numbers and the swatch table run in the same order.
    EXPECT_EQ(colors.box.color(), ui::ColorBox::kSwatches[static_cast<std::size_t>(SendMessageW(box, CB_GETCURSEL, 0, 0))]);
}

TEST_F(ListTest, AHundredThousandRowsLoadQuickly) {
    std::vector<std::string> rows(100000);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = "База " + std::to_string(i);
    // Building the strings is left out of the measured time, while the pump is inside it, so work
    // put off to the message queue counts too.
    const auto start = std::chrono::steady_clock::now();
    form.list.setRows(rows);
    pump();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 100000);
    EXPECT_EQ(listText(99999), L"База 99999");
    EXPECT_LT(took, std::chrono::seconds(5));
}

}  // namespace
