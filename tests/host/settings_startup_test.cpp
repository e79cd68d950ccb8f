/*
 * Builds an in-memory machine, puts an INI text into its file store, starts the main window and
 * checks what the window took from that text. The first test stands apart and exercises the
 * password store and recall functions directly, with two different owners. In the others the order
 * matters: the file, any read error and any program file are set up before start(), and the window
 * is examined afterwards. The shell calls and dialog boxes recorded by the machine show what the
 * start did outside the window.
 */
#include <gtest/gtest.h>

#include "app/accounts/password_codec.h"
#include "app/accounts/remembered_password.h"
#include "app_fixture.h"
#include "platform/text.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;
using platform::headless::OwnerBoundProtection;

constexpr const char* kIni = "C:\\Program Files\\Tilvar\\Tilvar.INI";

struct Office : Machine {
    // The order of these calls fixes the indices used below: buh is accounts().at(0), admin is
    // at(1) and Кадры is at(2).
    Office() {
        addAccount("buh", "S-1-5-21-7-1001", true);
        addAccount("admin", "S-1-5-21-7-500", true);
        addAccount("Кадры", "S-1-5-21-7-1002");
    }
    // Replaces the whole file, stored as CP1251 bytes. Text with a character outside that code
    // page makes value() throw, so a bad fixture fails here and not in a later expectation.
    void seed(const std::string& text) { fileStore.files[kIni] = platform::toCp1251(text).value(); }
};

TEST(rememberedPassword, StoredProtectedInTheBitFormAndRecalledOnlyByItsOwner) {
    OwnerBoundProtection here;
    const std::string password = "Пароль №7";
    const std::string stored = storeRememberedPassword(here, password);
    EXPECT_EQ(stored.find_first_not_of("01"), std::string::npos);
    // The stored form is text made of the digits 0 and 1, eight per byte, so a length that is no
    // multiple of 8 would mean a broken byte.
    EXPECT_EQ(stored.size() % 8, 0u);
    EXPECT_NE(stored, encodePassword(password));  // not the bare scramble anyone could reverse
    EXPECT_EQ(recallRememberedPassword(here, stored), password);

    OwnerBoundProtection elsewhere("admin@OTHER-PC");
    EXPECT_EQ(recallRememberedPassword(elsewhere, stored), "");
    EXPECT_EQ(recallRememberedPassword(here, encodePassword(password)), "");  // an unprotected old value
    EXPECT_EQ(storeRememberedPassword(here, ""), "");
    EXPECT_EQ(recallRememberedPassword(here, ""), "");
}

TEST(StartUp, SettingsComeFromTheFileBesideTheProgram) {
    Office m;
    m.files.files = {"C:\\Program Files\\Tilvar\\Tovrik.exe"};
    m.seed(
        "[Setup]\r\nMemoPass=0\r\nDelPath=1\r\nInitialDir=D:\\Списки\\\r\nFileName=Все базы.ib\r\n"
        "[Options]\r\nNoReg=$FF0000\r\nUpdate=http://mirror.example/update\r\n");
    MainWindow& w = m.start();
    w.updaterStart.userTick();
    EXPECT_FALSE(w.settings().rememberPasswords);
    EXPECT_TRUE(w.settings().deleteByPath);
    EXPECT_EQ(w.settings().unreachableColor, 0xFF0000u);
    for (const ui::FileDialogState* dialog : {&w.saveListDialog, &w.openListDialog}) {
        EXPECT_EQ(dialog->initialDir, "D:\\Списки\\");
        EXPECT_EQ(dialog->fileName, "Все базы.ib");
    }
    // Must be an assertion: calls[0] below would be out of range if the tick had launched nothing.
    ASSERT_EQ(m.shell.calls.size(), 1u);
    EXPECT_EQ(m.shell.calls[0].parameters, std::to_string(m.toolkit.handle) + " http://mirror.example/update");
    EXPECT_TRUE(m.dialogs.boxes.empty());
}

TEST(StartUp, AnEmptyUpdateAddressStartsNoUpdater) {
    Office m;
    // The same executable is present as in the previous test, so its absence cannot be the reason
    // that nothing is launched.
    m.files.files = {"C:\\Program Files\\Tilvar\\Tovrik.exe"};
    m.seed("[Options]\r\nUpdate=\r\n");
    m.start().updaterStart.userTick();
    EXPECT_TRUE(m.shell.calls.empty());
}

TEST(StartUp, RememberedPasswordsAreReadForTheListedAccountsThatUnprotect) {
    Office m;
    OwnerBoundProtection otherMachine("admin@OTHER-PC");
    // BUH and кадры differ from the account names in letter case, yet the first is still matched
    // to buh. The ghost line belongs to no listed account.
    m.seed("[Passwords]\r\nBUH=" + storeRememberedPassword(m.protection, "бух 1") +
           "\r\nкадры=" + storeRememberedPassword(otherMachine, "copied") +
           "\r\nghost=" + storeRememberedPassword(m.protection, "never read") + "\r\n");
    const std::string before = m.fileStore.files.at(kIni);
    MainWindow& w = m.start();
    EXPECT_EQ(w.accounts().at(0).rememberedPassword, "бух 1");
    EXPECT_EQ(w.accounts().at(1).rememberedPassword, "");
    EXPECT_EQ(w.accounts().at(2).rememberedPassword, "");  // stored elsewhere: no password, silently
    EXPECT_TRUE(m.dialogs.boxes.empty());
    EXPECT_EQ(m.fileStore.files.at(kIni), before);  // start-up writes nothing
}

TEST(StartUp, ASettingsFileThatCannotBeReadIsToldOnceAndNothingIsTakenFromIt) {
    Office m;
    // Both settings are the opposite of what is expected below, so a value taken from this file in
    // spite of the error would show.
    m.seed("[Setup]\r\nMemoPass=0\r\nReport=0\r\n[Passwords]\r\nbuh=" + storeRememberedPassword(m.protection, "бух 1") +
           "\r\n");
    const std::string before = m.fileStore.files.at(kIni);
    m.fileStore.readErrors[kIni] = "Отказано в доступе.";
    MainWindow& w = m.start();
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Error), std::vector<std::string>{"Отказано в доступе."});
    EXPECT_TRUE(w.settings().rememberPasswords);
    EXPECT_TRUE(w.settings().showReport);
    EXPECT_EQ(w.accounts().at(0).rememberedPassword, "");
    EXPECT_EQ(w.accountSelector.count(), 3);  // the start goes on
    EXPECT_EQ(m.fileStore.files.at(kIni), before);

    // The hidden password list reads the file afresh, and tells the failure too.
    m.key(ui::key::F7, true, true, true);
    // One text is from the start and one from the key press.
    EXPECT_EQ(m.dialogs.texts(Box::Kind::Error), std::vector<std::string>(2, "Отказано в доступе."));
    EXPECT_FALSE(w.passwordList.visible());
}

}  // namespace
