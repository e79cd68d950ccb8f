/*
 * Checks a rich text page, date and time formats and the opening of an address against real
 * Windows controls and services. The page tests build a form, load a generated document into it,
 * realize it and then question the native windows with messages, so they see what Windows holds
 * and not what the wrappers remember. The last two tests need no form: one formats a fixed time,
 * the other starts a script and waits for the file it leaves.
 */
#include <windows.h>
#include <richedit.h>

#include <string>

#include "peers.h"
#include "platform/text.h"
#include "platform/ui/color.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rich_text.h"
#include "ui_fixture.h"

namespace {

// Colours are in the COLORREF order of blue, green, red from the high byte down, so 0x800000 is a
// dark blue. That lets them be compared directly with crTextColor.
constexpr ui::Color kNavy = 0x800000, kTeal = 0x808000;

// A page of rich text with a heading mark, as the help window makes it.
struct Page : ui::Form {
    // The handler keeps 40 pixels free below the text, as the initial bounds do: 300 - 40 = 260.
    Page() : ui::Form("Тильвар: страница", 400, 300, {.dialog = false, .border = 0, .resizable = true}) {
        onResize = [this](int width, int height) {
            resized = {width, height};
            text.setBounds({0, 0, width, height - 40});
        };
    }
    ui::RichText text{*this, nullptr, {0, 0, 400, 260},
                      ui::RichTextStyle{.border = false, .fontFace = "Times New Roman", .fontPoints = 12, .viewer = true}};
    ui::Panel strip{*this, nullptr, {0, 0, 200, 60}, ui::PanelStyle{.border = false, .gradient = ui::Gradient{0xFFFFFF, 0x000000}},
                    true};
    ui::Label link{*this, &strip, {5, 5, 150, 17}, "http://localhost/", ui::LabelStyle{.recessed = true, .link = true}};
    std::pair<int, int> resized;
};

class PageTest : public UiTest {
protected:
    // The order matters: the colour for the whole text comes first, then the heading format over
    // the leading lines, which would otherwise lose its teal. The windows are made last, so the
    // settings must survive until the native box exists.
    void load(const std::string& rtf) {
        page.text.loadDocument(rtf);
        page.text.setTextColor(kNavy);
        page.text.markLeadingLines(6, ui::TextFormat{kTeal, true, 14});
        realize(page);
    }
    // The format of the one character at the position.
    CHARFORMAT2W formatAt(LONG position) {
        const HWND box = hwndOf(page.text);
        CHARRANGE range{position, position + 1};
        SendMessageW(box, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        // The first member is cbSize, by which the control recognises the version of the
        // structure; the rest becomes zero.
        CHARFORMAT2W format{sizeof(CHARFORMAT2W)};
        SendMessageW(box, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        return format;
    }
    Page page;
};

// Builds an RTF document of numbered lines, each closed by a paragraph mark. The size \fs20 is in
// half-points, so unmarked text is 10 points high.
std::string lines(int count) {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs20 ";
    for (int i = 1; i <= count; ++i) rtf += "\\'d1\\'f2\\'f0\\'ee\\'ea\\'e0 " + std::to_string(i) + "\\par ";
    return rtf + "}";
}

TEST_F(PageTest, MarksTheSixLeadingLinesAndNoMore) {
    load(lines(8));  // "Строка 1" ... "Строка 8", nine characters with the break
    EXPECT_EQ(page.text.text().rfind("Строка 1\rСтрока 2\r", 0), 0u);  // reported as the box holds it
    // Line six starts at 5 * 9 = 45 and its eight visible characters end at 45 + 7 = 52.
    for (const LONG position : {LONG{0}, LONG{5 * 9 + 7}}) {  // first and last character of the sixth line
        const CHARFORMAT2W format = formatAt(position);
        EXPECT_EQ(format.crTextColor, kTeal) << position;
        EXPECT_TRUE(format.dwEffects & CFE_BOLD) << position;
        // Heights are in twips, twenty to a point: 14 points give 280.
        EXPECT_EQ(format.yHeight, 14 * 20) << position;
    }
    // The first character after the sixth break is at 6 * 9 = 54, where the heading must have
    // ended.
    for (const LONG position : {LONG{6 * 9}, LONG{6 * 9 + 5}}) {  // the seventh line
        const CHARFORMAT2W format = formatAt(position);
        EXPECT_EQ(format.crTextColor, kNavy) << position;
        EXPECT_FALSE(format.dwEffects & CFE_BOLD) << position;
        EXPECT_EQ(format.yHeight, 10 * 20) << position;
    }
}

TEST_F(PageTest, AShortTextIsAllHeading) {
    load(lines(3));
    // Position 25 is the digit of the third and last line. Asking for six leading lines of a
    // shorter text must mark what there is.
    const CHARFORMAT2W last = formatAt(2 * 9 + 7);
    EXPECT_EQ(last.crTextColor, kTeal);
    EXPECT_TRUE(last.dwEffects & CFE_BOLD);
}

TEST_F(PageTest, IsAResizableWindowThatTellsItsNewSize) {
    load(lines(1));
    const HWND window = hwndOf(page);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    RECT frame{};
    GetWindowRect(window, &frame);
    // Frame and caption keep their thickness, so growing the outer size by 100 and 50 grows the
    // client area equally, from 400 by 300 to 500 by 350.
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top + 50,
                 SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(page.resized, std::make_pair(500, 350));
    RECT box{};
    GetClientRect(hwndOf(page.text), &box);
    // 350 less the 40 pixels kept free; the box has no border to take more.
    EXPECT_EQ(box.bottom, 310);
}

TEST_F(PageTest, ShowsTheArrowOverTheTextAndTheHandOverALink) {
    load(lines(1));
    const auto cursorOver = [](HWND window) {
        // Sent directly, so the test does not depend on where the real mouse is.
        SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        return GetCursor();
    };
    // System cursors are shared, so loading one again gives the same handle and the handles can be
    // compared.
    EXPECT_EQ(cursorOver(hwndOf(page.text)), LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(cursorOver(hwndOf(page.link)), LoadCursorW(nullptr, IDC_HAND));
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwndOf(page.link), WM_GETFONT, 0, 0)), sizeof font, &font);
    EXPECT_TRUE(font.lfUnderline);
}

TEST(DateTimeFormats, WriteTheUsersRussianShortDateAndLongTime) {
    const auto formats = platform::win32::makeDateTimeFormats();
    const platform::CivilTime afternoon{2009, 8, 24, 14, 33, 12};
    EXPECT_EQ(formats->shortDate(afternoon), "24.08.2009");
    EXPECT_EQ(formats->longTime(afternoon), "14:33:12");
}

TEST(ShellTest, OpensAnAddressWithItsDefaultProgram) {
    peers::TempFolder folder(L"Тилвар адрес");
    const std::wstring mark = folder.path() + L"opened.txt";
    // The script names its own folder: its text is read in the OEM code page.
    const std::wstring script = folder.file(L"open.bat", "@echo done>\"%~dp0opened.txt\"\r\n");
    platform::win32::makeShell()->openAddress(platform::narrow(script), false);
    const auto files = platform::win32::makeFiles();
    // The script runs in a process of its own, so its mark is polled for, up to 100 times 100 ms,
    // or about 10 seconds.
    for (int wait = 0; wait < 100 && !files->fileExists(platform::narrow(mark)); ++wait) Sleep(100);
    EXPECT_TRUE(files->fileExists(platform::narrow(mark)));
}

}  // namespace
