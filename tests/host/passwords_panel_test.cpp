/*
 * Exercises the hidden list of remembered passwords, from the text layout up to the panel in a
 * running window. The chord blocks in a wait until the panel is hidden, so a test first queues a
 * step with loop.then and then presses the chord; the step runs inside that wait and has to hide
 * the panel. Passwords come from the settings file and are stored under the protection of the
 * machine's own account.
 */
#include <gtest/gtest.h>

#include "app/accounts/remembered_password.h"
#include "app_fixture.h"
#include "platform/text.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;

constexpr const char* kIni = "C:\\Program Files\\Tilvar\\Tilvar.INI";

TEST(PasswordList, PasswordsStartOneColumnAfterTheLongestName) {
    using Entries = std::vector<std::pair<std::string, std::string>>;
    // The password column is the longest name plus one space. With "abcdefgh" it starts after 9
    // characters, so "a" is followed by eight spaces.
    const std::pair<Entries, std::string> cases[] = {
        {{{"a", "1"}, {"abcdefgh", "2"}}, "a        1\r\nabcdefgh 2"},
        {{{"Бух", "пароль"}, {"ab", "x y"}}, "Бух пароль\r\nab  x y"},  // characters, not bytes
        {{{"solo", ""}}, "solo "},
    };
    for (const auto& [entries, text] : cases) EXPECT_EQ(alignedPasswords(entries), text);
}

TEST(PasswordList, RichTextCarriesTheRussianCharacterSet) {
    // A character outside ASCII is written as its signed 16-bit decimal code and then one
    // fallback: Ж is 1046 with the code page byte c6, while 中 has no such byte and falls back to
    // "?". Units above 32767 turn negative, as in 0xD83D = 55357 - 65536 = -10179.
    const std::pair<std::string, std::string> cases[] = {
        {"a Ж", "a \\u1046\\'c6"},
        {"{x}\\y\tz", "\\{x\\}\\\\y\\tab z"},
        {"1\r\n2", "1\\par\r\n2"},
        {"中", "\\u20013?"},
        {"\xF0\x9F\x94\x91", "\\u-10179?\\u-8943?"},  // beyond 16 bits: two surrogates
    };
    const std::string head =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset204 Courier;}}\\uc1\\f0\\fs16 ";
    for (const auto& [text, body] : cases) EXPECT_EQ(russianRichText(text), head + body + "}") << text;
}

// admin runs the program; two other accounts have passwords stored.
struct Office : Machine {
    Office() {
        addAccount("admin", "S-1-5-21-7-500", true);
        addAccount("b", "S-1-5-21-7-1001", true);
        addAccount("kadrovik", "S-1-5-21-7-1002");
    }
    // Replaces the whole settings file, so a second call drops the earlier entries. The text has
    // to fit code page 1251, or value() throws.
    void seedPasswords(const std::string& entries) {
        fileStore.files[kIni] = platform::toCp1251("[Setup]\r\nReport=1\r\n[Passwords]\r\n" + entries).value();
    }
    std::string stored(const std::string& password) { return storeRememberedPassword(protection, password); }
    void chord() { key(ui::key::F7, true, true, true); }
};

TEST(PasswordList, ChordShowsTheSectionInFileOrderUntilEscHidesIt) {
    Office m;
    // A password protected for another owner can't be recovered here. Its row stays in the list
    // with the name padded to the column (5 letters and 4 spaces) and nothing after it.
    platform::headless::OwnerBoundProtection elsewhere("admin@OTHER-PC");
    m.seedPasswords("kadrovik=" + m.stored("1") + "\r\nb=" + m.stored("Пароль") + "\r\nghost=" +
                    storeRememberedPassword(elsewhere, "copied") + "\r\n");
    MainWindow& w = m.start();
    bool seen = false;
    m.loop.then([&] {
        seen = true;
        EXPECT_TRUE(w.passwordList.visible());
        EXPECT_EQ(w.passwordList.passwords.text(), "kadrovik 1\r\nb        Пароль\r\nghost    ");
        m.key(ui::key::Escape);
    });
    m.chord();
    // Without this flag the checks inside the step could be skipped unnoticed if the chord never
    // opened the panel.
    EXPECT_TRUE(seen);
    EXPECT_FALSE(w.passwordList.visible());
    EXPECT_EQ(w.passwordList.passwords.text(), "");  // no password left in the hidden list
    EXPECT_FALSE(w.closed());
}

TEST(PasswordList, EveryWayOfHidingEndsTheWaitAndEnterDoesNothing) {
    const std::function<void(Office&)> hides[] = {
        [](Office& m) { m.window->passwordList.closeButton.userClick(); },
        [](Office& m) { m.window->statusLine.userClick(); },
        [](Office& m) { m.window->userClick(); },
    };
    for (const auto& hide : hides) {
        Office m;
        m.seedPasswords("b=" + m.stored("x") + "\r\n");
        MainWindow& w = m.start();
        // Focus is on the close button so that Enter would press it if the key were passed on.
        w.passwordList.closeButton.setFocus();
        m.loop.then([&] {
            m.key(ui::key::Enter);  // not even the focused button
            EXPECT_TRUE(w.passwordList.visible());
            EXPECT_EQ(w.infobaseList.checkedCount(), 0);
            hide(m);
        });
        m.chord();
        EXPECT_TRUE(m.loop.scriptDone());
        EXPECT_FALSE(w.passwordList.visible());
    }
}

TEST(PasswordList, ChordDoesNothingWithoutEntriesAllModifiersOrWhileAPanelIsShown) {
    Office empty;
    empty.seedPasswords("");
    empty.start();
    empty.chord();  // a wait here would throw: the script is empty
    EXPECT_FALSE(empty.window->passwordList.visible());

    Office m;
    m.seedPasswords("b=" + m.stored("x") + "\r\n");
    MainWindow& w = m.start();
    // Each round leaves out one of the three modifiers. The script is empty here too, so opening
    // the panel would fail the test.
    for (const auto& [ctrl, alt, shift] : {std::tuple{true, true, false}, {true, false, true}, {false, true, true}})
        m.key(ui::key::F7, ctrl, alt, shift);
    EXPECT_FALSE(w.passwordList.visible());
    w.reportPanel.show();
    m.chord();
    EXPECT_FALSE(w.passwordList.visible());
}

TEST(PasswordList, SectionIsReadAfreshAtEachOpening) {
    Office m;
    m.seedPasswords("b=" + m.stored("old") + "\r\n");
    MainWindow& w = m.start();
    // The file changes after start-up, when the accounts have already taken their passwords from
    // it.
    m.seedPasswords("b=" + m.stored("new") + "\r\nkadrovik=" + m.stored("2") + "\r\n");
    m.loop.then([&] {
        EXPECT_EQ(w.passwordList.passwords.text(), "b        new\r\nkadrovik 2");
        w.passwordList.closeButton.userClick();
    });
    m.chord();
    EXPECT_EQ(w.accounts().at(1).rememberedPassword, "old");  // memory keeps its start-up value
}

TEST(PasswordList, CopyPutsRichAndPlainTextOnTheClipboard) {
    Office m;
    m.seedPasswords("b=" + m.stored("Ж1") + "\r\n");
    MainWindow& w = m.start();
    platform::headless::RecordingPeer text;
    m.loop.then([&] {
        w.passwordList.passwords.attach(&text);
        w.passwordList.copyButton.userClick();
        EXPECT_EQ(text.count(ui::Aspect::Current), 1);  // the whole text is selected and stays so
        EXPECT_TRUE(w.passwordList.visible());
        // The peer is a local declared after the machine and is destroyed before it, so it is
        // detached here to leave the control no dangling pointer.
        w.passwordList.passwords.attach(nullptr);
        w.passwordList.closeButton.userClick();
    });
    m.chord();
    EXPECT_EQ(m.clipboard.plain, "b Ж1");
    EXPECT_EQ(m.clipboard.rtf, russianRichText("b Ж1"));
}

}  // namespace
