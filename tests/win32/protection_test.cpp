/*
 * Checks that data protected by the Win32 backend comes back unchanged, that altered, cut or
 * foreign input gives nullopt, and that a remembered password survives its stored text form. The
 * fixture makes a new protection object for each test, so no object passes from one test to the
 * next.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "app/accounts/remembered_password.h"
#include "platform/win32/backends.h"

namespace {

class ProtectionTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::DataProtection> protection_ = platform::win32::makeDataProtection();
};

TEST_F(ProtectionTest, WhatThisAccountProtectsItReadsBack) {
    const std::string secret = "Пароль №7 ё";
    const std::string blob = protection_->protect(secret);
    ASSERT_FALSE(blob.empty());
    EXPECT_EQ(blob.find(secret), std::string::npos);
    EXPECT_EQ(protection_->unprotect(blob), secret);
    EXPECT_NE(protection_->protect(secret), blob);  // salted: the same password never looks the same
}

TEST_F(ProtectionTest, DamagedOrForeignBlobsReadAsNothing) {
    const std::string blob = protection_->protect("secret");
    std::string flipped = blob;
    // One bit changes and the length stays the same, so the damage shows in the content alone. The
    // index needs a blob of at least five bytes.
    flipped[flipped.size() - 5] ^= 0x01;
    EXPECT_EQ(protection_->unprotect(flipped), std::nullopt);
    EXPECT_EQ(protection_->unprotect(blob.substr(0, blob.size() / 2)), std::nullopt);
    EXPECT_EQ(protection_->unprotect(""), std::nullopt);
    EXPECT_EQ(protection_->unprotect("not a blob at all"), std::nullopt);
}

// e2e_passwords.sh takes the recorded stored form into a settings file: it
// must come from this prefix's own protection.
TEST_F(ProtectionTest, RememberedPasswordRoundTripsInItsStoredForm) {
    const std::string password = "Пароль №7 ё";
    const std::string stored = tilvar::storeRememberedPassword(*protection_, password);
    // npos means that no character other than 0 and 1 was found. An empty string would pass here
    // as well; the recall below rules that out.
    EXPECT_EQ(stored.find_first_not_of("01"), std::string::npos);
    EXPECT_EQ(tilvar::recallRememberedPassword(*protection_, stored), password);
    RecordProperty("stored", stored);
}

}  // namespace
