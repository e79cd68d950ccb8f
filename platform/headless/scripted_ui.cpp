/*
 * Drives waits and dialogs from queues a test fills. A wait runs queued steps until its condition
 * holds; questions and choosers take the next answer, after recording what was shown. An empty
 * queue throws ScriptExhausted instead of hanging the test.
 */
#include "scripted_ui.h"

namespace platform::headless {

void ScriptedLoop::waitUntil(const std::function<bool()>& done) {
    Depth depth(*this);
    while (!done()) {
        throwIfClosing();
        if (steps_.empty()) throw ScriptExhausted("a wait outlasted the script");
        // Taken off the queue before it runs: a step may itself wait, and must then find the step
        // after it.
        auto step = std::move(steps_.front());
        steps_.pop_front();
        step();
    }
    throwIfClosing();
}

void ScriptedDialogs::shown() {
    if (duringBox) {
        // Cleared before the call, so a box opened by the hook does not run it again.
        auto during = std::move(duringBox);
        duringBox = nullptr;
        during();
    }
}

void ScriptedDialogs::message(const std::string& text) {
    boxes.push_back({Box::Kind::Message, text});
    shown();
}

bool ScriptedDialogs::question(const std::string& text) {
    boxes.push_back({Box::Kind::Question, text});
    // The hook runs before the answers are checked, so it may still supply one.
    shown();
    if (answers.empty()) throw ScriptExhausted("unexpected question: " + text);
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

void ScriptedDialogs::error(const std::string& text) {
    boxes.push_back({Box::Kind::Error, text});
    shown();
}

std::string ScriptedDialogs::chooseFile(ui::FileDialogState& state) {
    dialogsShown.push_back(state);
    if (fileNames.empty()) throw ScriptExhausted("unexpected file dialog");
    std::string chosen = fileNames.front();
    fileNames.pop_front();
    if (!chosen.empty()) state.fileName = chosen;
    return chosen;
}

std::string ScriptedDialogs::chooseFolder(const std::string& prompt, const std::string& start) {
    foldersShown.push_back({prompt, start});
    if (folders.empty()) throw ScriptExhausted("unexpected folder browser");
    std::string chosen = std::move(folders.front());
    folders.pop_front();
    return chosen;
}

std::vector<std::string> ScriptedDialogs::texts(Box::Kind kind) const {
    std::vector<std::string> out;
    for (const auto& box : boxes)
        if (box.kind == kind) out.push_back(box.text);
    return out;
}

}  // namespace platform::headless
