/*
 * Checks how choosing an account whose hive is not loaded leads to a logon, with or without a
 * password prompt. Connecting prepares the accounts and their passwords, and its logon hook notes
 * what the window showed and then adds the account's infobase to the registry, as a loaded hive
 * would. The prompt holds control until it is answered, so the user's steps are queued before
 * switchTo or connectAccount is called. A prompt that nobody expects would outlast that script.
 * Logons, messages, list rows and the settings file then show the outcome.
 */
#include <gtest/gtest.h>

#include "app/accounts/remembered_password.h"
#include "app_fixture.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;

constexpr const char* kBuhSid = "S-1-5-21-7-1001";
constexpr const char* kKadrySid = "S-1-5-21-7-1002";
constexpr const char* kSettings = "C:\\Program Files\\Tilvar\\Tilvar.INI";
constexpr const char* kHolder = "C:\\Program Files\\Tilvar\\Tilvar.dll";

// admin runs the program. buh needs the password "secret"; kadry needs
// none; glavbuh's hive is loaded already. A logon loads the account's hive,
// which holds one infobase.
struct Connecting : Machine {
    // What the window looked like at the moment of a logon, which cannot be seen after switchTo
    // returns because the notice is hidden again by then.
    struct AtLogon {
        bool noticeShown;
        std::string noticeText;
        int paints;
    };
    std::vector<AtLogon> atLogon;

    Connecting() {
        addAccount("admin", "S-1-5-21-7-500", true);
        addAccount("buh", kBuhSid);
        // The flag tells that kadry needs no password, so no prompt is due; the empty password
        // below lets the logon succeed.
        addAccount("kadry", kKadrySid, false, platform::kPasswordNotRequired);
        addAccount("glavbuh", "S-1-5-21-7-1003", true);
        processes.passwords = {{"buh", "secret"}, {"kadry", ""}};
        // The hook captures this and uses window, so it may run only after start().
        processes.onLogon = [this](const std::string& user) {
            // The state is taken before the registry changes, while the logon still blocks the
            // window.
            atLogon.push_back({window->connectNotice.visible(), window->connectNotice.message.text(), loop.pendingPaints()});
            // The hive appears under the account's SID. An account without one makes at() throw,
            // so such a logon could not pass unnoticed.
            title(Hive::Users, accounts.sids.at(user) + "\\", "C:\\1C\\" + user + "\\", "База " + user);
        };
    }

    // Passwords remembered in the settings file before the program starts.
    void remember(const std::vector<std::pair<std::string, std::string>>& passwords) {
        std::string ini = "[Passwords]\r\n";
        for (const auto& [name, password] : passwords)
            ini += name + "=" + storeRememberedPassword(protection, password) + "\r\n";
        // Replaces the whole settings file, so it has to come before start() and before any other
        // content is written.
        fileStore.files[kSettings] = ini;
    }
    // Empty when the file was never written, which lets a test check that nothing was saved.
    std::string settingsText() const {
        const auto it = fileStore.files.find(kSettings);
        return it == fileStore.files.end() ? std::string() : it->second;
    }
    // No value means that nothing is stored under the name. A stored empty password comes back as
    // an empty string, so the two cases stay apart.
    std::optional<std::string> rememberedInFile(const std::string& name) {
        const auto stored = window->settingsFile().read().readText("Passwords", name);
        if (!stored) return std::nullopt;
        return recallRememberedPassword(protection, *stored);
    }

    // Goes through the selector as a user's choice does, and returns only after the connection has
    // succeeded, failed or been cancelled.
    void switchTo(const std::string& name) { window->accountSelector.userChoose(window->accounts().find(name, rules)); }
    // The user's next steps at the prompt: typing, then one way of confirming.
    void answer(const std::string& typed, std::function<void()> confirm) {
        // Typing and confirming are two separate steps of the script. The text is captured by
        // value because the step runs after answer() has returned.
        loop.then([this, typed] { window->passwordPrompt.passwordField.userSetText(typed); });
        loop.then(std::move(confirm));
    }
    void answer(const std::string& typed) {
        answer(typed, [this] { key(ui::key::Enter); });
    }
    // Plain messages only; errors are a separate kind of box and are read through Kind::Error.
    std::vector<std::string> messages() const { return dialogs.texts(Box::Kind::Message); }
};

std::string wrongPassword(const std::string& name) {
    return "Не верно введен пароль для пользователя \"" + name + "\"!";
}

TEST(Connection, PromptAsksWithTheNameAndATypedPasswordConnects) {
    Connecting m;
    MainWindow& w = m.start();
    // Runs first once the prompt is open, before the typing queued by answer() below.
    m.loop.then([&] {
        EXPECT_TRUE(w.passwordPrompt.visible());
        EXPECT_EQ(w.passwordPrompt.message.text(), "Пароль для пользователя\n\rbuh");
        EXPECT_TRUE(w.passwordPrompt.passwordField.password);
        EXPECT_EQ(w.passwordPrompt.passwordField.text(), "");
        EXPECT_TRUE(w.passwordPrompt.passwordField.focused());
        // The prompt must leave the window enabled, or the user could not type into it.
        EXPECT_TRUE(w.enabled());
    });
    m.answer("secret");
    m.switchTo("buh");

    ASSERT_EQ(m.processes.logons.size(), 1u);
    EXPECT_EQ(m.processes.logons[0].user, "buh");
    EXPECT_EQ(m.processes.logons[0].password, "secret");
    // The logon starts the holder program, whose process keeps the account's hive loaded.
    EXPECT_EQ(m.processes.logons[0].program, kHolder);
    ASSERT_EQ(m.atLogon.size(), 1u);
    EXPECT_TRUE(m.atLogon[0].noticeShown);
    EXPECT_EQ(m.atLogon[0].noticeText, "Пользователь \"buh\"\r\nИдет подключние - ждите ...");
    EXPECT_EQ(m.atLogon[0].paints, 1);  // painted before the blocking call
    EXPECT_FALSE(w.connectNotice.visible());
    EXPECT_FALSE(w.passwordPrompt.visible());
    EXPECT_TRUE(w.enabled());
    // The fake processes are numbered from 4100, so this is the first one started.
    EXPECT_EQ(w.holderPids(), std::vector<std::uint32_t>{4100});
    EXPECT_EQ(m.rows(), std::vector<std::string>{"База buh"});
    EXPECT_TRUE(m.messages().empty());
    // A password is written to the settings once it has worked.
    EXPECT_EQ(m.rememberedInFile("buh"), "secret");
    EXPECT_EQ(w.passwordPrompt.passwordField.text(), "");  // the password does not stay in the field
}

TEST(Connection, EveryWayOfConfirmingConnects) {
    struct Case {
        const char* name;
        std::function<void(Connecting&)> confirm;
    };
    const std::vector<Case> cases = {
        {"Enter in the window", [](Connecting& m) { m.key(ui::key::Enter); }},
        {"OK button", [](Connecting& m) { m.window->passwordPrompt.okButton.userClick(); }},
        {"Enter in the field itself",
         [](Connecting& m) {
             // Sent straight to the field, so the event must be marked as consumed; otherwise the
             // same Enter could also act on the window.
             ui::KeyEvent enter{ui::key::Enter};
             m.window->passwordPrompt.passwordField.userKey(enter);
             EXPECT_TRUE(enter.consumed);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connecting m;
        m.start();
        // The reference captures are good here because the step runs within switchTo below, while
        // c and m still exist.
        m.answer("secret", [&] { c.confirm(m); });
        m.switchTo("buh");
        EXPECT_EQ(m.processes.logons.size(), 1u);
        EXPECT_EQ(m.rows(), std::vector<std::string>{"База buh"});
    }
}

TEST(Connection, EveryWayOfCancellingLeavesTheAccountUnreachableWithoutAWord) {
    struct Case {
        const char* name;
        std::function<void(Connecting&)> cancel;
    };
    const std::vector<Case> cases = {
        {"Cancel button", [](Connecting& m) { m.window->passwordPrompt.cancelButton.userClick(); }},
        {"Esc", [](Connecting& m) { m.key(ui::key::Escape); }},
        {"click beside the panels", [](Connecting& m) { m.window->infobaseListCaption.userClick(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Connecting m;
        MainWindow& w = m.start();
        // Something is typed first, so that cancelling has a text to wipe and a password it must
        // not use.
        m.answer("typed but not confirmed", [&] { c.cancel(m); });
        m.switchTo("buh");
        EXPECT_TRUE(m.processes.logons.empty());
        // Cancelling is the user's own choice and brings up no box, unlike a wrong password.
        EXPECT_TRUE(m.dialogs.boxes.empty());
        EXPECT_TRUE(m.rows().empty());
        EXPECT_FALSE(w.passwordPrompt.visible());
        EXPECT_FALSE(w.closed());
        EXPECT_EQ(w.passwordPrompt.passwordField.text(), "");
        // No settings were written, neither the typed text nor an empty password.
        EXPECT_EQ(m.settingsText(), "");
    }
}

TEST(Connection, OkWithAnEmptyFieldDoesNothing) {
    Connecting m;
    MainWindow& w = m.start();
    // Neither OK nor Enter may confirm an empty field; the third step finds the prompt still open
    // and no logon tried.
    m.loop.then([&] { w.passwordPrompt.okButton.userClick(); });
    m.loop.then([&] { m.key(ui::key::Enter); });
    m.loop.then([&] {
        EXPECT_TRUE(w.passwordPrompt.visible());
        EXPECT_TRUE(w.enabled());
        EXPECT_TRUE(m.processes.logons.empty());
    });
    // Ends the prompt, which would otherwise wait for ever, and shows that it still works after
    // the ignored attempts.
    m.answer("secret");
    m.switchTo("buh");
    EXPECT_EQ(m.processes.logons.size(), 1u);
}

TEST(Connection, WrongPasswordIsToldOnceAndNotAskedAgain) {
    Connecting m;
    MainWindow& w = m.start();
    m.answer("wrong");
    m.switchTo("buh");  // a second prompt would outlast the script
    EXPECT_EQ(m.messages(), std::vector<std::string>{wrongPassword("buh")});
    EXPECT_TRUE(m.rows().empty());
    EXPECT_TRUE(w.holderPids().empty());
    // A password that failed is not remembered.
    EXPECT_EQ(m.settingsText(), "");
    EXPECT_FALSE(w.connectNotice.visible());
}

TEST(Connection, ValidRememberedPasswordConnectsBehindTheNoticeOnly) {
    Connecting m;
    m.remember({{"buh", "secret"}});
    // Compared again at the end: a stored password that works is not written anew.
    const std::string before = m.settingsText();
    MainWindow& w = m.start();
    m.switchTo("buh");  // any prompt would outlast the empty script
    ASSERT_EQ(m.processes.logons.size(), 1u);
    EXPECT_EQ(m.processes.logons[0].password, "secret");
    ASSERT_EQ(m.atLogon.size(), 1u);
    EXPECT_EQ(m.atLogon[0].noticeText, "Пользователь \"buh\"\r\nИдет подключние - ждите ...");
    EXPECT_EQ(m.rows(), std::vector<std::string>{"База buh"});
    EXPECT_EQ(w.holderPids().size(), 1u);
    EXPECT_TRUE(m.dialogs.boxes.empty());
    EXPECT_EQ(m.settingsText(), before);
    EXPECT_EQ(w.passwordPrompt.passwordField.text(), "");
}

TEST(Connection, RememberedPasswordThatBecameWrongLeadsSilentlyToAPrefilledPrompt) {
    Connecting m;
    m.remember({{"buh", "old"}});
    MainWindow& w = m.start();
    // At this point the stored password has already failed once, and the user has seen no message
    // about it.
    m.loop.then([&] {
        EXPECT_TRUE(m.dialogs.boxes.empty());
        EXPECT_EQ(w.passwordPrompt.passwordField.text(), "old");
    });
    m.answer("still wrong");
    m.switchTo("buh");
    // One attempt with the stored password and one with the typed one, after which there is no
    // further prompt.
    ASSERT_EQ(m.processes.logons.size(), 2u);
    EXPECT_EQ(m.processes.logons[0].password, "old");
    EXPECT_EQ(m.processes.logons[1].password, "still wrong");
    EXPECT_EQ(m.messages(), std::vector<std::string>{wrongPassword("buh")});
    // The failed attempt leaves the stored password as it was, although it no longer works.
    EXPECT_EQ(m.rememberedInFile("buh"), "old");
}

TEST(Connection, RightPasswordAfterAStaleOneReplacesItInTheFile) {
    Connecting m;
    m.remember({{"buh", "old"}});
    MainWindow& w = m.start();
    m.answer("secret");
    m.switchTo("buh");
    EXPECT_EQ(m.rememberedInFile("buh"), "secret");
    EXPECT_EQ(w.accounts().at(w.accounts().find("buh", m.rules)).rememberedPassword, "old");  // memory keeps it
}

TEST(Connection, RefusedProtectionKeepsTheStoredPasswordAndSaysSo) {
    Connecting m;
    m.remember({{"buh", "old"}});
    const std::string before = m.settingsText();
    m.start();
    // Set after remember() has stored the old password and start() has run, so only the saving of
    // the new one is refused.
    m.protection.refuse = true;
    m.answer("secret");
    m.switchTo("buh");
    EXPECT_EQ(m.rows(), std::vector<std::string>{"База buh"});  // connected all the same
    EXPECT_EQ(m.settingsText(), before);
    const auto errors = m.dialogs.texts(Box::Kind::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The error names the account whose password could not be saved.
    EXPECT_NE(errors[0].find("\"buh\""), std::string::npos);
}

TEST(Connection, MemoPassOffWritesNothingButStillUsesStoredPasswords) {
    Connecting m;
    // Changed on the running window, before any account is connected.
    m.start().settings().rememberPasswords = false;
    m.answer("secret");
    m.switchTo("buh");
    m.switchTo("kadry");
    EXPECT_EQ(m.rows(), std::vector<std::string>{"База kadry"});
    EXPECT_EQ(m.processes.logons.size(), 2u);
    // Two successful logons, one with a password and one without, and still no settings file at
    // all.
    EXPECT_EQ(m.fileStore.files.count(kSettings), 0u);

    Connecting stored;
    stored.remember({{"buh", "secret"}});
    stored.start().settings().rememberPasswords = false;
    stored.switchTo("buh");
    // The setting stops the writing of passwords, not the use of those already stored: no answer
    // is queued, so the stored one must have been used.
    EXPECT_EQ(stored.rows(), std::vector<std::string>{"База buh"});
}

TEST(Connection, AccountWithoutPasswordConnectsAtOnceWithTheEmptyPassword) {
    Connecting m;
    MainWindow& w = m.start();
    // No answer is queued, so a prompt here would outlast the script.
    m.switchTo("kadry");
    ASSERT_EQ(m.processes.logons.size(), 1u);
    EXPECT_EQ(m.processes.logons[0].password, "");
    EXPECT_EQ(m.atLogon.at(0).noticeText, "Пользователь \"kadry\"\r\nИдет подключние - ждите ...");
    EXPECT_FALSE(w.passwordPrompt.visible());
    EXPECT_EQ(m.rows(), std::vector<std::string>{"База kadry"});
    EXPECT_EQ(m.rememberedInFile("kadry"), "");  // an empty value, written all the same

    Connecting refused;
    // With its entry gone, the fake refuses even the empty password for kadry. The user is told so
    // but gets no prompt, since the account is marked as needing no password.
    refused.processes.passwords.erase("kadry");
    refused.start();
    refused.switchTo("kadry");
    EXPECT_EQ(refused.messages(), std::vector<std::string>{wrongPassword("kadry")});
    EXPECT_TRUE(refused.rows().empty());
}

TEST(Connection, NothingToConnectForTheRunningOrALoadedAccountOrAtStartUp) {
    Machine m;
    m.accounts.userName = "nobody";  // not listed: start-up shows the first account
    m.addAccount("buh", kBuhSid);
    // The password would let a logon succeed, so the empty list of logons below shows that none
    // was tried.
    m.processes.passwords["buh"] = "secret";
    MainWindow& w = m.start();  // a prompt would outlast the empty script
    EXPECT_EQ(w.accountSelector.rowText(w.accountSelector.current()), "buh");
    EXPECT_TRUE(m.processes.logons.empty());

    Connecting running;
    running.start();
    running.switchTo("admin");
    running.switchTo("glavbuh");
    EXPECT_TRUE(running.processes.logons.empty());
    // The connection notice was never painted, so neither switch began to connect.
    EXPECT_EQ(running.loop.pendingPaints(), 0);
    EXPECT_TRUE(running.dialogs.boxes.empty());
}

TEST(Connection, AccountWithoutSidGetsNoHolder) {
    Connecting m;
    // Without a SID there is no hive to look for under Hive::Users, so neither a prompt nor a
    // logon may follow, though a valid password exists.
    m.addAccount("nosid", "");
    m.processes.passwords["nosid"] = "n";
    m.start();
    m.switchTo("nosid");
    EXPECT_TRUE(m.processes.logons.empty());
    EXPECT_TRUE(m.dialogs.boxes.empty());
}

TEST(Connection, HolderThatEndedIsStartedAgainAndRecordedAgain) {
    Connecting m;
    m.remember({{"buh", "secret"}});
    MainWindow& w = m.start();
    m.switchTo("buh");
    // Whether an account is connected is judged by its hive, so removing the key makes buh count
    // as not connected although its first holder is on record.
    m.registry.removeKey(Hive::Users, kBuhSid);  // the holder ended early
    m.switchTo("buh");
    // The new holder is added to the list and the old one stays in it; choosing the account again
    // used the stored password without a prompt.
    EXPECT_EQ(w.holderPids(), (std::vector<std::uint32_t>{4100, 4101}));
}

TEST(Connection, PromptOverTheUsersPanelEnablesTheWindowAndLeavesTheListAlone) {
    Connecting m;
    MainWindow& w = m.start();
    // Kept because connectAccount, unlike a choice in the selector, must not change which
    // account's rows are shown.
    const auto rowsBefore = m.rows();
    w.usersPanel.show();
    w.setEnabled(false);  // as an action's run over accounts leaves it
    // The prompt has to enable the window itself, since the action before it left the window
    // disabled.
    m.loop.then([&] {
        EXPECT_TRUE(w.enabled());
        m.key(ui::key::Escape);
    });
    // Called directly, the way an action does for one account of several; the panel beneath
    // belongs to that action.
    w.connectAccount("buh", false);
    EXPECT_FALSE(w.passwordPrompt.visible());
    EXPECT_TRUE(w.usersPanel.visible());  // Esc hid only the prompt
    EXPECT_TRUE(m.processes.logons.empty());

    // A second try for the same account: the cancelled one must not prevent it.
    m.answer("secret");
    w.connectAccount("buh", false);
    EXPECT_EQ(m.processes.logons.size(), 1u);
    EXPECT_TRUE(w.enabled());
    // The hive is loaded, which is what the action needs to go on with the account.
    EXPECT_NE(m.registry.find(Hive::Users, kBuhSid), nullptr);
    EXPECT_EQ(m.rows(), rowsBefore);
}

TEST(Connection, CloseRequestDuringThePromptWipesTheFieldAndCloses) {
    Connecting m;
    MainWindow& w = m.start();
    m.loop.then([&] { w.passwordPrompt.passwordField.userSetText("half typed"); });
    // Closing from inside the prompt has to end the prompt's wait too, or switchTo would never
    // return.
    m.loop.then([&] { w.userCloseRequest(); });
    m.switchTo("buh");
    EXPECT_TRUE(w.closed());
    EXPECT_TRUE(m.processes.logons.empty());
    // The half typed password is wiped although it was neither confirmed nor cancelled.
    EXPECT_EQ(w.passwordPrompt.passwordField.text(), "");
}

TEST(Connection, EndPostsTheQuitToEveryHolderWhoseWindowIsStillThere) {
    Connecting m;
    m.addAccount("sklad", "S-1-5-21-7-1004");
    m.processes.passwords["sklad"] = "s";
    m.remember({{"buh", "secret"}, {"sklad", "s"}});
    MainWindow& w = m.start();
    // buh and sklad use stored passwords and kadry needs none, so three holders start without a
    // prompt.
    for (const char* name : {"buh", "kadry", "sklad"}) m.switchTo(name);
    ASSERT_EQ(w.holderPids(), (std::vector<std::uint32_t>{4100, 4101, 4102}));
    // Only the window is removed; process 4101 stays among the holder pids, and the closing must
    // find out for itself that it is gone.
    std::erase_if(m.processes.windows, [](const auto& window) { return window.process == 4101; });  // ended early
    // Holders are told to quit at the end, not while the window is still open.
    EXPECT_TRUE(m.processes.quitPosted.empty());
    w.close();
    // The fake gives process p the window 0x1000 + p, so 4100 and 4102 get the message and kadry's
    // 4101 is passed over.
    EXPECT_EQ(m.processes.quitPosted, (std::vector<platform::WindowId>{0x1000 + 4100, 0x1000 + 4102}));
}

}  // namespace
