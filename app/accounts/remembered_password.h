#pragma once
#include <string>
#include <string_view>

#include "platform/protection.h"

namespace tilvar {

// A remembered password as the settings file stores it: protected for the
// account and machine that stored it, then in the "0"/"1" form.
std::string StoreRememberedPassword(platform::DataProtection& protection, std::string_view password);
// Empty when nothing is stored or the value cannot be unprotected here
// (copied from another machine or account, or damaged).
std::string RecallRememberedPassword(platform::DataProtection& protection, std::string_view stored);

}  // namespace tilvar
