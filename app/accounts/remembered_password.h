#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/settings/settings.h"
#include "app/settings/settings_file.h"
#include "platform/protection.h"

namespace tilvar {

// A remembered password as the settings file stores it: protected for the
// account and machine that stored it, then in the "0"/"1" form. Empty when
// the protection refused.
std::string storeRememberedPassword(platform::DataProtection& protection, std::string_view password);
// Empty when nothing is stored or the value cannot be unprotected here
// (copied from another machine or account, or damaged).
std::string recallRememberedPassword(platform::DataProtection& protection, std::string_view stored);

// The passwords of the settings file's Passwords section.
class RememberedPasswords {
public:
    RememberedPasswords(platform::DataProtection& protection, SettingsFile& file, const Settings& settings)
        : protection_(protection), file_(file), settings_(settings) {}

    // The account's password as the settings were read.
    std::string recall(const SettingsValues& stored, const std::string& account) const;
    // Stores a password that has just let the account in, when the user
    // wants passwords remembered. When the protection refuses, the stored
    // form stays as it was, and what to tell the user is returned.
    std::optional<std::string> remember(const std::string& account, const std::string& password);

private:
    platform::DataProtection& protection_;
    SettingsFile& file_;
    const Settings& settings_;
};

}  // namespace tilvar
