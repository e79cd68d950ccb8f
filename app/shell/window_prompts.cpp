#include "window_prompts.h"

#include "platform/scope_exit.h"

namespace tilvar {

bool WindowPrompts::askPassword(const AccountEntry& account, platform::Secret& password) {
    // The field holds a password no longer than the prompt is up, however
    // the wait ends.
    const platform::ScopeExit wipeAtEnd([this] { prompt_.passwordField.wipe(); });
    prompt_.result = PromptResult::None;
    prompt_.message.setText("Пароль для пользователя\n\r" + account.name);
    prompt_.bringToFront();
    prompt_.show();
    // An action's run over several accounts may have disabled the window.
    window_.setEnabled(true);
    prompt_.passwordField.setText(account.rememberedPassword);
    prompt_.passwordField.setFocus();
    loop_.waitUntil([this] { return !prompt_.visible(); });
    window_.setEnabled(true);
    if (prompt_.result != PromptResult::Typed) return false;
    password.str() = prompt_.passwordField.text();
    return true;
}

void WindowPrompts::passwordRefused(const AccountEntry& account) {
    dialogs_.message("Не верно введен пароль для пользователя \"" + account.name + "\"!");
}

}  // namespace tilvar
