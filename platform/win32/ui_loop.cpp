/*
 * Pumps the thread's window messages, both for the main loop and for waits nested inside handlers.
 * run and waitUntil block in pumpOne for one message at a time, while processPending and
 * discardInput work through what is queued and return. Messages that are not discarded go through
 * dispatch, where a form may consume a key before its window sees it. A quit read by an inner loop
 * is posted again for the loops around it.
 */
#include <windows.h>

#include "platform/win32/backends.h"
#include "platform/win32/ui_form_peer.h"

namespace platform::win32 {

namespace {

using peers::FormPeer;

// The program's one message pump; nested waits run the same code.
class MessageLoop final : public Win32Loop {
public:
    int run(ui::Form& mainForm) override {
        while (!mainForm.closed()) {
            if (!pumpOne()) {
                mainForm.close();
                break;
            }
        }
        return 0;
    }

    // The condition is tested before each message, so a wait already satisfied handles none.
    // pumpOne blocks, so a change in the condition is noticed only after a message arrives.
    void waitUntil(const std::function<bool()>& done) override {
        const Depth depth(*this);
        while (!done()) {
            throwIfClosing();
            if (!pumpOne()) {
                // The outer loops see the quit as well.
                PostQuitMessage(quitCode_);
                requestClose();
                throw ui::Closing{};
            }
        }
    }

    void processPending() override {
        MSG message;
        // Keyboard and mouse input stays queued because PM_QS_INPUT is left out. Posted messages
        // and timers are still handled, so their handlers can run inside this call.
        constexpr UINT kNoInput = PM_REMOVE | PM_QS_PAINT | PM_QS_POSTMESSAGE | PM_QS_SENDMESSAGE;
        while (PeekMessageW(&message, nullptr, 0, 0, kNoInput)) {
            if (message.message == WM_QUIT) {
                // The quit goes back for the enclosing loop. Without the break, the next peek
                // would fetch it again, endlessly.
                PostQuitMessage(static_cast<int>(message.wParam));
                requestClose();
                break;
            }
            dispatch(message);
        }
        for (const FormPeer* form : FormPeer::all()) UpdateWindow(form->hwnd());
    }

    void discardInput() override {
        MSG message;
        while (PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {}
        while (PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {}
        while (PeekMessageW(&message, nullptr, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, PM_REMOVE)) {}
    }

private:
    // False on WM_QUIT.
    bool pumpOne() {
        MSG message;
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            quitCode_ = static_cast<int>(message.wParam);
            return false;
        }
        dispatch(message);
        return true;
    }

    // Keys go to the form's preview first (the model decides what they do);
    // Tab moves between controls; Enter and Escape are left to the program.
    static void dispatch(MSG& message) {
        const bool keyDown = message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
        if (keyDown) {
            // A consumed key returns before TranslateMessage, so it produces no character message
            // either.
            if (FormPeer* form = FormPeer::containing(message.hwnd); form && form->previewKey(message))
                return;
        }
        if (message.message == WM_KEYDOWN && message.wParam == VK_TAB) {
            // When IsDialogMessageW returns nonzero it has already processed the message, which
            // must then not be dispatched again.
            if (FormPeer* form = FormPeer::containing(message.hwnd); form && IsDialogMessageW(form->hwnd(), &message))
                return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    int quitCode_ = 0;
};

}  // namespace

std::unique_ptr<Win32Loop> makeLoop() { return std::make_unique<MessageLoop>(); }

}  // namespace platform::win32
