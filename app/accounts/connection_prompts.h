#pragma once
#include <string>

#include "app/accounts/local_accounts.h"
#include "platform/secret.h"

namespace tilvar {

// Whom connecting an account asks and tells: the window's password prompt,
// connecting notice and boxes, or on the command line nobody, since no
// password is typed there.
class ConnectionPrompts {
public:
    virtual ~ConnectionPrompts() = default;
    // The password the user gives for the account, asked with the
    // remembered one filled in; false when none is given.
    virtual bool askPassword(const AccountEntry& account, platform::Secret& password) = 0;
    // Shown while a profile holder starts under the account, which blocks.
    virtual void showConnecting(const std::string& account) = 0;
    virtual void hideConnecting() = 0;
    // The password given (typed, or none where none is needed) did not let
    // the account in.
    virtual void passwordRefused(const AccountEntry& account) = 0;
    // What went wrong besides, such as a password that could not be remembered.
    virtual void tellError(const std::string& text) = 0;
};

}  // namespace tilvar
