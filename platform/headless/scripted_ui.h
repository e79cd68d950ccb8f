#pragma once
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/color.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/loop.h"
#include "platform/ui/peer.h"
#include "platform/ui/rect.h"
#include "platform/ui/toolkit.h"

namespace platform::headless {

// A wait that the test's script could not satisfy: the test is wrong or the
// program waits where it should not.
struct ScriptExhausted : std::logic_error {
    explicit ScriptExhausted(const std::string& what) : std::logic_error(what) {}
};

// Waits run the script's next user steps until their condition holds.
class ScriptedLoop : public ui::Loop {
public:
    void then(std::function<void()> step) { steps_.push_back(std::move(step)); }
    bool scriptDone() const { return steps_.empty(); }
    int pendingPaints() const { return paints_; }
    int inputDiscards() const { return discards_; }

    void waitUntil(const std::function<bool()>& done) override;
    void processPending() override { ++paints_; }
    void discardInput() override { ++discards_; }

private:
    std::deque<std::function<void()>> steps_;
    int paints_ = 0, discards_ = 0;
};

// Message boxes and file dialogs answered from the script.
class ScriptedDialogs : public ui::Dialogs {
public:
    struct Box {
        enum class Kind { Message, Question, Error } kind;
        std::string text;
    };
    std::vector<Box> boxes;
    std::deque<bool> answers;           // for questions
    std::deque<std::string> fileNames;  // for file dialogs; "" cancels
    std::vector<ui::FileDialogState> dialogsShown;
    std::deque<std::string> folders;  // for the folder browser; "" cancels
    struct FolderBrowse {
        std::string prompt, start;
    };
    std::vector<FolderBrowse> foldersShown;
    // Runs while a box is up, as the user might meanwhile.
    std::function<void()> duringBox;

    void message(const std::string& text) override;
    bool question(const std::string& text) override;
    void error(const std::string& text) override;
    std::string saveFile(ui::FileDialogState& state) override { return chooseFile(state); }
    std::string openFile(ui::FileDialogState& state) override { return chooseFile(state); }
    std::string chooseFolder(const std::string& prompt, const std::string& start) override;

    std::vector<std::string> texts(Box::Kind kind) const;

private:
    void shown();
    std::string chooseFile(ui::FileDialogState& state);
};

// No native windows: realizing a form only tells it it is made, then shows
// it. Its window is as large as its size at the screen's DPI, with no frame.
class HeadlessToolkit : public ui::Toolkit {
public:
    std::uint64_t handle = 0x10A2C;
    int dpi = 96;
    void realize(ui::Form& form, ui::Form*) override {
        form.userRealized();
        form.userShown();
    }
    std::uint64_t windowHandle(const ui::Form&) const override { return handle; }
    ui::Rect windowRect(const ui::Form& form) const override {
        return {form.left(), form.top(), form.clientWidth * dpi / 96, form.clientHeight * dpi / 96};
    }
};

// Counts what a widget asked its peer to bring in line.
class RecordingPeer : public ui::Peer {
public:
    std::vector<ui::Aspect> updates;
    void update(ui::Aspect aspect, int) override { updates.push_back(aspect); }
    int count(ui::Aspect aspect) const {
        int n = 0;
        for (auto a : updates) n += a == aspect ? 1 : 0;
        return n;
    }
};

// What an owner-drawn row got, without pixels.
class RecordingCanvas : public ui::Canvas {
public:
    struct Line {
        std::string text;
        ui::Color color;
    };
    explicit RecordingCanvas(ui::Color listText = 0x000000) : color_(listText) {}
    std::vector<Line> lines;
    int fills = 0;

    ui::Color textColor() const override { return color_; }
    void setTextColor(ui::Color color) override { color_ = color; }
    void fillBackground(const ui::Rect&) override { ++fills; }
    void drawLine(const ui::Rect&, std::string_view text) override { lines.push_back({std::string(text), color_}); }

private:
    ui::Color color_;
};

}  // namespace platform::headless
