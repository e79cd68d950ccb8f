#include "password_list.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "app/accounts/remembered_password.h"
#include "platform/secret.h"
#include "platform/text.h"

namespace tilvar {

namespace {

std::size_t lengthOf(std::string_view text) { return platform::decodeUtf8(text).size(); }

// One character in rich text: Unicode, with its Windows-1251 byte for
// readers that know only the character set.
void appendRich(std::string& rtf, char32_t c) {
    if (c == U'\\' || c == U'{' || c == U'}') {
        rtf += '\\';
        rtf += static_cast<char>(c);
        return;
    }
    if (c == U'\t') {
        rtf += "\\tab ";
        return;
    }
    if (c >= 0x20 && c < 0x7F) {
        rtf += static_cast<char>(c);
        return;
    }
    const std::optional<std::string> byte = platform::toCp1251(platform::encodeUtf8(std::u32string(1, c)));
    char fallback[8] = "?";
    if (byte) std::snprintf(fallback, sizeof fallback, "\\'%02x", static_cast<unsigned char>(byte->front()));
    // Beyond the 16-bit range a character is written as its two surrogates.
    const char32_t units[2] = {c < 0x10000 ? c : 0xD800 + ((c - 0x10000) >> 10), 0xDC00 + ((c - 0x10000) & 0x3FF)};
    for (std::size_t i = 0; i < (c < 0x10000 ? 1u : 2u); ++i)
        rtf += "\\u" + std::to_string(static_cast<std::int16_t>(units[i])) + fallback;
}

}  // namespace

PasswordList::PasswordList(ui::Form& form, platform::DataProtection& protection, platform::Clipboard& clipboard)
    : ui::Panel(form, nullptr, {56, 56, 249, 177}),
      heading(form, this, {10, 10, 229, 13}, "Пользователи системы и их пароли", ui::LabelStyle{.centered = true}),
      passwords(form, this, {16, 32, 217, 105}),
      closeButton(form, this, {15, 144, 75, 25}, "Закрыть"),
      copyButton(form, this, {96, 144, 137, 25}, "В буфер обмена"),
      protection_(protection),
      clipboard_(clipboard) {
    closeButton.onClick = [this] { hide(); };
    copyButton.onClick = [this] { copyToClipboard(); };
}

void PasswordList::fill(const std::vector<std::pair<std::string, std::string>>& stored) {
    std::vector<std::pair<std::string, std::string>> recalled;
    recalled.reserve(stored.size());
    for (const auto& [name, value] : stored) recalled.emplace_back(name, recallRememberedPassword(protection_, value));
    passwords.setText(alignedPasswords(recalled));
    for (auto& entry : recalled) platform::wipe(entry.second);
}

void PasswordList::clearList() { passwords.setText({}); }

void PasswordList::copyToClipboard() {
    // The whole text is copied, and stays selected so the user sees what went.
    passwords.selectAll();
    const platform::Secret rtf(russianRichText(passwords.text()));
    clipboard_.putText(rtf.str(), passwords.text());
}

std::string alignedPasswords(const std::vector<std::pair<std::string, std::string>>& namesAndPasswords) {
    std::size_t widest = 0, bytes = 0;
    for (const auto& [name, password] : namesAndPasswords) {
        widest = std::max(widest, lengthOf(name));
        bytes += name.size() + password.size() + 2;
    }
    // Reserved whole, so no copy of a password is left behind in a freed buffer.
    std::string text;
    text.reserve(bytes + widest * namesAndPasswords.size());
    for (const auto& [name, password] : namesAndPasswords) {
        if (!text.empty()) text += "\r\n";
        text += name + std::string(widest - lengthOf(name) + 1, ' ') + password;
    }
    return text;
}

std::string russianRichText(std::string_view text) {
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset204 Courier;}}"
                      "\\uc1\\f0\\fs16 ";
    rtf.reserve(rtf.size() + text.size() * 12 + 1);
    const std::u32string characters = platform::decodeUtf8(text);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (characters[i] == U'\r' && i + 1 < characters.size() && characters[i + 1] == U'\n') continue;
        if (characters[i] == U'\n' || characters[i] == U'\r')
            rtf += "\\par\r\n";
        else
            appendRich(rtf, characters[i]);
    }
    return rtf + "}";
}

}  // namespace tilvar
