#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/control.h"
#include "platform/ui/form.h"
#include "platform/ui/toolkit.h"
#include "platform/win32/backends.h"

// Real windows of the form library under test: one loop and toolkit a test.
class UiTest : public ::testing::Test {
protected:
    static constexpr char kTitle[] = "Тильвар: проверка";

    std::unique_ptr<platform::win32::Win32Loop> loop = platform::win32::makeLoop();
    std::unique_ptr<ui::Toolkit> toolkit = platform::win32::makeToolkit(*loop, kTitle);

    void realize(ui::Form& form, ui::Form* owner = nullptr) { toolkit->realize(form, owner); }
    // Lets what the last steps posted or invalidated happen.
    void pump() { loop->processPending(); }

    HWND hwndOf(const ui::Form& form) const {
        return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(toolkit->windowHandle(form)));
    }
    static HWND hwndOf(const ui::Control& control);
    static std::wstring windowText(HWND window);
    static void click(HWND window, int x, int y);  // physical client pixels

    // Runs the cross-process window probe beside the tests and returns its
    // output lines; messages are pumped meanwhile, as the probe asks us.
    std::vector<std::string> probe(const std::wstring& arguments);
};

// A visible dialog box of this process, with the title if one is given.
HWND findOwnBox(const std::wstring* title = nullptr);

// Answers, in another thread, the next box of this process that has the
// title: it records the box's text and presses `button` in it.
class BoxAnswerer {
public:
    BoxAnswerer(const std::string& title, int button);
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;
    // The box's message text, once it has been answered; empty if none came.
    std::string text();

private:
    struct State;
    std::unique_ptr<State> state_;
};
