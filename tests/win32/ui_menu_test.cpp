/*
 * Opens the menu bar and a context menu with posted messages and acts on them from inside the
 * menu's own modal loop. A test first arms a timer with a step, then posts the message that opens
 * the menu, then waits until the timer has seen menu mode or five seconds have passed.
 */
#include <functional>
#include <string>

#include "platform/ui/check_list.h"
#include "ui_fixture.h"

namespace {

// Runs `step` once in the UI thread as soon as a menu loop is up: timers
// fire inside the menu's own modal loop.
class WhenMenuIsUp {
public:
    // Clears the mark left by an earlier menu before the timer starts. Without a window SetTimer
    // picks the id itself, and the destructor needs it.
    explicit WhenMenuIsUp(std::function<void()> step) {
        step_ = std::move(step);
        seen_ = false;
        timer_ = SetTimer(nullptr, 0, 20, tick);
    }
    ~WhenMenuIsUp() {
        KillTimer(nullptr, timer_);
        step_ = nullptr;
    }
    static bool seen() { return seen_; }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        // GetGUIThreadInfo fails unless the structure's size is filled in first.
        GUITHREADINFO info{sizeof(GUITHREADINFO)};
        if (seen_ || !GetGUIThreadInfo(GetCurrentThreadId(), &info) ||
            !(info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)))
            return;
        // Marked before the step runs, so a tick that arrives during the step cannot start it
        // again.
        seen_ = true;
        if (step_) step_();
    }

    // Static because a timer callback gets no pointer of its own; hence only one watcher may exist
    // at a time.
    static inline std::function<void()> step_;
    static inline bool seen_ = false;
    UINT_PTR timer_ = 0;
};

struct MenuForm : ui::Form {
    MenuForm() : ui::Form("Тильвар: меню", 300, 200) {
        menu.items = {{0, "Список", "", 0, false, true, {}, {{7, "Обновить", "F5", 0x74, false, true, [this] { ++refreshes; }, {}}}}};
        popup.items = {{8, "Пометить", "", 0, false, true, [this] { ++marks; }, {}},
                       {3, "Недоступно", "", 0, false, false, [this] { ++marks; }, {}}};
        list.popupMenu = &popup;
        list.setRows({"Первая"});
    }
    // Declared before the list that points to it, so it is destroyed after the list.
    ui::Menu popup;
    ui::CheckList list{*this, nullptr, {0, 0, 200, 150}, 16};
    int refreshes = 0, marks = 0;
};

class MenuTest : public UiTest {
protected:
    void SetUp() override { realize(form); }

    void waitForMenu() {
        // The time limit turns a menu that never opens into a failed check instead of a hang.
        const ULONGLONG until = GetTickCount64() + 5000;
        loop->waitUntil([&] { return WhenMenuIsUp::seen() || GetTickCount64() > until; });
    }

    MenuForm form;
};

TEST_F(MenuTest, F10OpensTheMenuBar) {
    WhenMenuIsUp closeIt([] { EndMenu(); });
    const HWND list = hwndOf(form.list);
    SetFocus(list);
    // Default window handling opens the menu bar when F10 is released after being pressed, so both
    // messages are needed.
    PostMessageW(list, WM_SYSKEYDOWN, VK_F10, 0x00440001);
    PostMessageW(list, WM_SYSKEYUP, VK_F10, 0xC0440001);
    waitForMenu();
    EXPECT_TRUE(WhenMenuIsUp::seen());
    EXPECT_EQ(form.refreshes, 0);
}

TEST_F(MenuTest, AContextMenuRunsTheChosenItem) {
    const HWND list = hwndOf(form.list);
    WhenMenuIsUp choose([list] {
        // Down highlights the first item and Return chooses it; the menu's loop takes both from
        // the thread's queue.
        PostMessageW(list, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
    });
    RECT place{};
    GetWindowRect(list, &place);
    // WM_CONTEXTMENU carries screen coordinates, hence the window rectangle.
    PostMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(place.left + 20, place.top + 20));
    waitForMenu();
    // The chosen command may arrive as a message after the menu has gone.
    pump();
    EXPECT_EQ(form.marks, 1);
}

}  // namespace
