#include "remembered_password.h"

#include "app/accounts/password_codec.h"

namespace tilvar {

std::string StoreRememberedPassword(platform::DataProtection& protection, std::string_view password) {
    if (password.empty()) return {};
    return EncodePassword(protection.protect(password));
}

std::string RecallRememberedPassword(platform::DataProtection& protection, std::string_view stored) {
    const std::string blob = DecodePassword(stored);
    if (blob.empty()) return {};
    return protection.unprotect(blob).value_or(std::string());
}

}  // namespace tilvar
