/*
 * Turns a password into the protected text kept in the settings file and back, with an empty
 * string standing for no password in both directions.
 */
#include "remembered_password.h"

#include "app/accounts/password_codec.h"

namespace tilvar {

namespace {

constexpr const char* kSection = "Passwords";

}  // namespace

std::string storeRememberedPassword(platform::DataProtection& protection, std::string_view password) {
    if (password.empty()) return {};
    const std::string blob = protection.protect(password);
    // An empty blob means the protection refused, so it is not encoded and the caller can tell.
    return blob.empty() ? std::string() : encodePassword(blob);
}

std::string recallRememberedPassword(platform::DataProtection& protection, std::string_view stored) {
    const std::string blob = decodePassword(stored);
    if (blob.empty()) return {};
    return protection.unprotect(blob).value_or(std::string());
}

std::string RememberedPasswords::recall(const SettingsValues& stored, const std::string& account) const {
    // An account with no stored value is read as empty text and so gives an empty password.
    return recallRememberedPassword(protection_, stored.readText(kSection, account).value_or(""));
}

std::optional<std::string> RememberedPasswords::remember(const std::string& account, const std::string& password) {
    if (!settings_.rememberPasswords) return std::nullopt;
    const std::string stored = storeRememberedPassword(protection_, password);
    // Only a refusal stops here; an empty password goes on and overwrites the stored one with
    // empty text.
    if (stored.empty() && !password.empty())
        return "Пароль пользователя \"" + account +
               "\" не сохранен: система отказала в защите данных. Сохраненный ранее пароль оставлен.";
    // A key the file refuses is told by the settings file itself.
    file_.write(kSection, account, stored);
    return std::nullopt;
}

}  // namespace tilvar
