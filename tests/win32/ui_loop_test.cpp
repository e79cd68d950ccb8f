/*
 * Checks how the message loop, a form and its controls deal with close requests, keys and
 * exceptions from handlers. The fixture's close handler asks the loop whether it is waiting: if so
 * the wait is ended, otherwise the form closes. Tests of blocking calls post their message first
 * and then enter the wait, the message box or run(), which has to pick it up from the queue. A key
 * goes to the form's onKeyDown first and reaches the focused control only if it was not consumed
 * there.
 */
#include <chrono>
#include <stdexcept>
#include <string>

#include "platform/text.h"
#include "platform/ui/button.h"
#include "platform/ui/check_list.h"
#include "platform/ui/edit.h"
#include "ui_fixture.h"

namespace {

// The order of the controls matters: the Tab test expects the list to follow the edit field.
struct KeyForm : ui::Form {
    KeyForm() : ui::Form("Тильвар: клавиши", 300, 200) {}
    ui::Edit edit{*this, nullptr, {10, 10, 200, 21}};
    ui::CheckList list{*this, nullptr, {10, 40, 200, 100}, 16};
    ui::Button button{*this, nullptr, {10, 150, 80, 25}, "Сбой"};
    int closeRequests = 0;
};

class LoopTest : public UiTest {
protected:
    void SetUp() override {
        // The program's rule: during a wait a close request ends the wait.
        form.onCloseRequest = [this] {
            ++form.closeRequests;
            if (loop->waiting()) loop->requestClose();
            else form.close();
        };
        form.list.setRows({"Первая", "Вторая"});
        // Space ticks the current row, so the key tests need one.
        form.list.setCurrent(0);
        realize(form);
    }

    // A key as the keyboard would send it to the focused window.
    void type(HWND target, int key) {
        SetFocus(target);
        // The scan code goes into bits 16 to 23. Tab, with scan code 0x0F, is posted as 0x000F0001
        // when pressed and 0xC00F0001 when released.
        const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
        PostMessageW(target, WM_KEYDOWN, static_cast<WPARAM>(key), 1 | (scan << 16));
        // The release goes to the same window even if the press moves the focus, as Tab does.
        PostMessageW(target, WM_KEYUP, static_cast<WPARAM>(key), 1 | (scan << 16) | 0xC0000000);
        pump();
    }

    KeyForm form;
};

TEST_F(LoopTest, ACloseRequestDuringAWaitEndsItWithClosing) {
    PostMessageW(hwndOf(form), WM_CLOSE, 0, 0);
    // The condition never holds, so only the close request already in the queue can end this wait.
    EXPECT_THROW(loop->waitUntil([] { return false; }), ui::Closing);
    EXPECT_EQ(form.closeRequests, 1);
    EXPECT_TRUE(loop->closeRequested());
    // The waiting state must be cleared even though the wait was left by an exception.
    EXPECT_FALSE(loop->waiting());
    EXPECT_FALSE(form.closed());  // the program's outermost handler closes it
}

TEST_F(LoopTest, AWaitEndsWhenItsConditionHolds) {
    bool done = false;
    PostMessageW(hwndOf(form.button), BM_CLICK, 0, 0);
    // Setting the handler after posting the click is in time, because nothing is dispatched until
    // the wait begins.
    form.button.onClick = [&] { done = true; };
    loop->waitUntil([&] { return done; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(loop->closeRequested());
}

TEST_F(LoopTest, ACloseRequestEndsAMessageBoxAtOnce) {
    auto dialogs = platform::win32::makeDialogs(*loop, kTitle);
    PostMessageW(hwndOf(form), WM_CLOSE, 0, 0);
    const auto start = std::chrono::steady_clock::now();
    // Nobody answers this box. The WM_CLOSE queued for the form is handled while the box is up and
    // has to take it down.
    EXPECT_THROW(dialogs->message("Подождите"), ui::Closing);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(loop->waiting());
}

TEST_F(LoopTest, RunReturnsOnceTheMainFormHasClosed) {
    PostMessageW(hwndOf(form), WM_CLOSE, 0, 0);
    // Running the loop does not count as waiting, so the fixture's handler takes its form.close()
    // branch.
    EXPECT_EQ(loop->run(form), 0);
    EXPECT_TRUE(form.closed());
}

// The flag is both what the preview answers and what the expected results are derived from; the
// name becomes the ending of the test's name.
struct KeyCase {
    const char* name;
    bool consumed;
};

class KeyPreviewTest : public LoopTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyPreviewTest, KeysConsumedByThePreviewNeverReachTheControl) {
    int previewed = 0;
    form.onKeyDown = [&](ui::KeyEvent& event) {
        ++previewed;
        event.consumed = GetParam().consumed;
    };
    type(hwndOf(form.edit), 'A');
    type(hwndOf(form.list), VK_SPACE);
    // Each type() posts a press and a release, so two previews for two keys show that releases are
    // not counted.
    EXPECT_EQ(previewed, 2);
    // With the key consumed the field must stay empty, so the character that follows from the key
    // press is held back too.
    EXPECT_EQ(form.edit.text().empty(), GetParam().consumed);
    EXPECT_EQ(form.list.checked(0), !GetParam().consumed);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyPreviewTest,
                         ::testing::Values(KeyCase{"consumed", true}, KeyCase{"passed", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoopTest, TabMovesToTheNextControl) {
    type(hwndOf(form.edit), VK_TAB);
    EXPECT_EQ(GetFocus(), hwndOf(form.list));
    // The form's own record of the focus must agree with Windows.
    EXPECT_EQ(form.focused(), &form.list);
}

TEST_F(LoopTest, EnterAndEscapeAreTheProgramsKeys) {
    std::vector<int> heard;
    // The keys are noted but not consumed, so they still go on to the button.
    form.onKeyDown = [&](ui::KeyEvent& event) { heard.push_back(event.key); };
    int clicks = 0;
    form.button.onClick = [&] { ++clicks; };
    type(hwndOf(form.button), VK_RETURN);
    type(hwndOf(form.button), VK_ESCAPE);
    EXPECT_EQ(heard, (std::vector<int>{VK_RETURN, VK_ESCAPE}));
    EXPECT_EQ(clicks, 0);  // no dialog manager turns Enter into a button press
    EXPECT_FALSE(form.closed());
}

TEST_F(LoopTest, TheFocusedControlHearsKeysAfterThePreview) {
    std::vector<int> heard;
    form.list.onKeyDown = [&](ui::KeyEvent& event) { heard.push_back(event.key); };
    form.list.setFocus();
    type(hwndOf(form.list), VK_F5);
    EXPECT_EQ(heard, std::vector<int>{VK_F5});
}

TEST_F(LoopTest, AFailedHandlerIsShownInABoxAndTheProgramGoesOn) {
    form.button.onClick = [] { throw std::runtime_error("Не удалось прочитать реестр"); };
    // Must exist before the click: SendMessageW does not return until the box raised by the
    // handler has been answered.
    BoxAnswerer answerer(kTitle, IDOK);
    SendMessageW(hwndOf(form.button), BM_CLICK, 0, 0);
    EXPECT_EQ(answerer.text(), "Не удалось прочитать реестр");
    EXPECT_TRUE(IsWindow(hwndOf(form)));
}

TEST_F(LoopTest, AHandlerAbandonedForClosingLeadsToTheClose) {
    form.button.onClick = [] { throw ui::Closing{}; };
    SendMessageW(hwndOf(form.button), BM_CLICK, 0, 0);
    // The close request may come as a later message, so the queue is emptied before counting.
    pump();
    EXPECT_EQ(form.closeRequests, 1);
    EXPECT_TRUE(form.closed());
}

}  // namespace
