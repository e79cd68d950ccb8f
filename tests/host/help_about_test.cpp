/*
 * Checks the help and about windows, both built directly and opened from the main menu. Program
 * sets up the main window with a toolkit that records realized forms. Its open() queues a step and
 * clicks the menu item; the step runs while the modal window is up, finds it as the last recorded
 * form and has to close it. The heading length and the version line are tested as plain functions.
 */
#include <gtest/gtest.h>

#include "app/shell/about_window.h"
#include "app/shell/help_window.h"
#include "app_fixture.h"
#include "platform/files.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;

// Red is the lowest byte and blue the highest, so 0x0000FF is red and 0x800000 navy.
constexpr ui::Color kRed = 0x0000FF, kNavy = 0x800000, kTeal = 0x808000, kWhite = 0xFFFFFF;

void press(ui::Form& form, int key) {
    ui::KeyEvent event{key};
    form.userKey(event);
}

// Remembers the forms it realizes, so a script can reach a modal window.
struct RecordingToolkit : platform::headless::HeadlessToolkit {
    // Not owned: a pointer is good only while its window lives, so open() uses the last one inside
    // the step.
    std::vector<ui::Form*> realized;
    void realize(ui::Form& form, ui::Form* owner) override {
        realized.push_back(&form);
        HeadlessToolkit::realize(form, owner);
    }
};

// The main window over a machine in memory, with its forms recorded.
struct Program {
    // The order of members matters: services is built from m and toolkit, window from services,
    // and destruction takes the window first.
    Machine m;
    RecordingToolkit toolkit;
    Services services{m.registry,   m.accounts,  m.files,     m.shell,      m.rules, m.fileStore,
                      m.protection, m.clipboard, m.processes, m.background, m.loop,  m.dialogs, toolkit,
                      m.dateTimeFormats};
    std::unique_ptr<MainWindow> window;

    explicit Program(const std::string& programPath = "C:\\Program Files\\Tilvar\\Tilvar.exe") {
        m.files.programPath = programPath;
        m.addAccount("admin", "S-1-5-21-7-500", true);
        window = std::make_unique<MainWindow>(services);
        // Realized by hand, which makes the main window the first recorded form and the one a menu
        // item opens the second.
        toolkit.realize(*window, nullptr);
    }

    // Runs the menu item; `whileOpen` gets the window it opened, which must
    // be closed by it.
    template <class Window>
    void open(Command item, const std::function<void(Window&)>& whileOpen) {
        // Queued before the click, since onClick returns only once the modal window is closed. The
        // count of 2 means open() can be called once for each Program. The cast to a reference
        // throws if a window of another type came up.
        m.loop.then([&] {
            ASSERT_EQ(toolkit.realized.size(), 2u);
            EXPECT_FALSE(window->enabled());
            whileOpen(dynamic_cast<Window&>(*toolkit.realized.back()));
        });
        window->menu.find(id(item))->onClick();
        EXPECT_TRUE(m.loop.scriptDone());
        EXPECT_TRUE(window->enabled());
    }
};

TEST(HelpHeading, CoversTheFirstLinesWithoutTheirLastBreak) {
    // Lengths are in UTF-16 units, not UTF-8 bytes. In the case with mixed breaks, six digits,
    // four single breaks and one CR LF make 6 + 4 + 2 = 12; the break after the sixth line is not
    // counted.
    const struct {
        const char* text;
        int length;
    } cases[] = {
        {"", 0},
        {"Один\rДва\rТри", 12},                       // fewer than six lines: all of it
        {"1\r2\r3\r4\r5\r6\r7\r8", 11},               // six lines and five breaks
        {"1\r2\r3\r4\r5\r6\r", 11},                   // the sixth break stays out
        {"1\r\n2\n3\v4\r5\r6\r\n7", 12},              // CR LF counts as the two characters it is
        {"\xF0\x9F\x93\x96 Справка\r2\r3\r4\r5\r6\r7", 20},  // a character beyond 16 bits counts twice
    };
    for (const auto& c : cases) EXPECT_EQ(ui::leadingLinesLength(c.text, 6), c.length) << c.text;
}

TEST(HelpWindow, ShowsTheFileInNavyWithATealBoldHeading) {
    platform::headless::MemoryFileStore store;
    store.files["C:\\T\\Tilvar.rtf"] = "{\\rtf1 Heading\\par text}";
    HelpWindow help("C:\\T\\Tilvar.rtf", store);
    EXPECT_EQ(help.caption, "Справка");
    EXPECT_TRUE(help.style.resizable);
    EXPECT_EQ(help.helpText.document(), "{\\rtf1 Heading\\par text}");
    EXPECT_EQ(help.helpText.background(), kWhite);
    EXPECT_EQ(help.helpText.textColor(), kNavy);
    EXPECT_FALSE(help.helpText.centered());
    ASSERT_TRUE(help.helpText.leadingMark());
    // A fixed number of lines, whatever the file holds; this one has two.
    EXPECT_EQ(help.helpText.leadingMark()->lines, 6);
    EXPECT_EQ(help.helpText.leadingMark()->format.color, kTeal);
    EXPECT_TRUE(help.helpText.leadingMark()->format.bold);
    EXPECT_EQ(help.helpText.leadingMark()->format.points, help.helpText.style.fontPoints + 2);
    EXPECT_TRUE(help.helpText.style.viewer);
}

// An empty file counts as found: the page is blank and navy, without the red line shown for a
// missing one.
TEST(HelpWindow, AnEmptyFileIsAnEmptyNavyPage) {
    platform::headless::MemoryFileStore store;
    store.files["C:\\T\\Tilvar.rtf"] = "";
    HelpWindow help("C:\\T\\Tilvar.rtf", store);
    EXPECT_EQ(help.helpText.text(), "");
    EXPECT_EQ(help.helpText.textColor(), kNavy);
}

TEST(HelpWindow, FollowsItsSize) {
    platform::headless::MemoryFileStore store;
    HelpWindow help("C:\\T\\Tilvar.rtf", store);
    help.userResized(900, 700);
    // The strip takes 41 at the bottom and the text gets the rest: 700 - 41 = 659.
    EXPECT_EQ(help.helpText.bounds().height, 659);
    EXPECT_EQ(help.helpText.bounds().width, 900);
    EXPECT_EQ(help.buttonStrip.bounds().top, 659);
    EXPECT_EQ(help.buttonStrip.bounds().height, 41);
    EXPECT_EQ(help.okButton.bounds().left, 8);  // inside the strip
}

TEST(HelpWindow, OpensFromTheMenuAndLooksForTheProgramsOwnName) {
    const struct {
        const char* program;
        bool withFile;
        int closingKey;
        const char* line;  // shown instead of the file
    } cases[] = {
        {"C:\\Program Files\\Tilvar\\Tilvar.exe", true, ui::key::Escape, ""},
        {"C:\\Program Files\\Tilvar\\Tilvar.exe", false, ui::key::Enter,
         "Файл справки C:\\Program Files\\Tilvar\\Tilvar.rtf не доступен"},
        {"D:\\Сервис\\Other.exe", false, ui::key::Escape, "Файл справки D:\\Сервис\\Other.rtf не доступен"},
        {"D:\\Сервис\\Other.exe", true, ui::key::Enter, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        Program p(c.program);
        // The help file is the program's path with its extension replaced, so Other.exe looks for
        // Other.rtf beside it.
        const std::string helpFile = platform::replaceExtension(c.program, ".rtf");
        if (c.withFile) p.m.fileStore.files[helpFile] = "{\\rtf1 Справка}";
        // Shown beforehand, or the check inside the step could not tell that the menu item hides
        // it.
        p.window->reportPanel.show();
        p.open<HelpWindow>(Command::Help, [&](HelpWindow& help) {
            EXPECT_FALSE(p.window->reportPanel.visible());  // the menu hid the panels first
            EXPECT_TRUE(help.helpText.focused());
            EXPECT_EQ(help.helpText.document(), c.withFile ? "{\\rtf1 Справка}" : "");
            EXPECT_EQ(help.helpText.text(), c.line);
            EXPECT_EQ(help.helpText.centered(), !c.withFile);
            EXPECT_EQ(help.helpText.textColor(), c.withFile ? kNavy : kRed);
            EXPECT_EQ(help.helpText.leadingMark().has_value(), c.withFile);
            press(help, c.closingKey);
        });
    }
}

TEST(VersionLine, JoinsVersionAndBuildTimeInTheUsersFormats) {
    platform::headless::RussianDateTimeFormats russian;
    const platform::CivilTime midnight{2009, 8, 24, 0, 0, 0}, afternoon{2009, 8, 24, 14, 33, 12};
    // The time is left out at exactly midnight and is back one second later. The version splits
    // into 16-bit halves, so 0x0002000C gives 2.12. A missing part leaves the spaces around it in
    // place.
    const struct {
        std::optional<std::uint32_t> version;
        std::optional<platform::CivilTime> built;
        const char* line;
    } cases[] = {
        {0x00010006, midnight, "Версия 1.6 от 24.08.2009"},
        {0x00010006, afternoon, "Версия 1.6 от 24.08.2009 14:33:12"},
        {0x0002000C, platform::CivilTime{2009, 8, 24, 0, 0, 1}, "Версия 2.12 от 24.08.2009 0:00:01"},
        {std::nullopt, afternoon, "Версия  от 24.08.2009 14:33:12"},
        {0x00010006, std::nullopt, "Версия 1.6 от "},
    };
    for (const auto& c : cases) EXPECT_EQ(versionLine(c.version, c.built, russian), c.line);
}

TEST(AboutWindow, OpensFromTheMenuWithTheProgramsVersionAndItsLinks) {
    // 0 stands for a click on OK instead of a key. Each way of closing gets a fresh Program.
    for (const int closingKey : {ui::key::Escape, ui::key::Enter, 0}) {
        Program p;
        p.open<AboutWindow>(Command::About, [&](AboutWindow& about) {
            EXPECT_EQ(about.caption, "О программе");
            EXPECT_FALSE(about.style.resizable);
            // No executable in memory: neither version nor build time.
            EXPECT_EQ(about.versionLabel.text(), "Версия  от ");
            EXPECT_EQ(about.productLabel.text(), "Утилита\r\n\"Tilvar\"");
            EXPECT_EQ(about.makerLabel.text(), TILVAR_MAKER);
            about.siteLink.userClick();
            about.mailLink.userClick();
            if (closingKey)
                press(about, closingKey);
            else
                about.okButton.userClick();
        });
        // ASSERT guards the indexing below. The order is that of the clicks, and only the site is
        // opened with activate set.
        ASSERT_EQ(p.m.shell.opened.size(), 2u);
        EXPECT_EQ(p.m.shell.opened[0].address, TILVAR_SITE);
        EXPECT_TRUE(p.m.shell.opened[0].activate);
        EXPECT_EQ(p.m.shell.opened[1].address, std::string("mailto:") + TILVAR_MAIL);
        EXPECT_FALSE(p.m.shell.opened[1].activate);
    }
}

}  // namespace
