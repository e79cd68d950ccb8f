/*
 * Runs the setup dialog first by itself over a settings file in memory, then from the main
 * window's menu. Opening it copies the settings into the controls; OK or Enter puts the choices
 * back into the settings and writes all nine keys, while the ways of cancelling touch neither. The
 * menu tests have to queue their script before the click, because the click does not return until
 * the modal dialog closes. They also check which list repaints when its colour has changed.
 */
#include <gtest/gtest.h>

#include "app/shell/settings_boxes.h"
#include "app/shell/setup_dialog.h"
#include "app_fixture.h"
#include "platform/text.h"

namespace {

using namespace tilvar;
using namespace tilvar::testing;

// The menu test looks up the main window's own settings file under this path, so it has to match
// the one the window uses.
constexpr const char* kIni = "C:\\Program Files\\Tilvar\\Tilvar.INI";
// A colour holds red in its lowest byte, so blue is 0xFF0000 and lime is 0x00FF00.
constexpr std::size_t kBlue = 12, kLime = 10;  // swatches of the 16-colour palette

// What OK writes for untouched default settings; 255 is the default for both colours.
const char* const kNineKeys =
    "[Setup]\r\nMemoPass=1\r\nNoName=0\r\nNoPath=0\r\nDelName=0\r\nDelPath=0\r\nPrompt=0\r\nReport=1\r\n"
    "[Options]\r\nNoExists=255\r\nNoReg=255\r\n";

// The dialog on its own, over a settings file in memory.
struct SetupFile {
    platform::headless::MemoryFileStore store;
    platform::headless::ScriptedDialogs dialogs;
    SettingsBoxes boxes{dialogs};
    SettingsFile file{store, boxes, kIni};
    // The dialog works on this object directly, so a test can see at once whether OK changed it or
    // Cancel left it alone.
    Settings settings;

    // The dialog keeps using the settings and the file after this returns, so it must be destroyed
    // before this struct is.
    std::unique_ptr<SetupDialog> open() { return std::make_unique<SetupDialog>(settings, file); }
    // Ask this before text() when there may be no file, because text() throws if nothing was
    // stored.
    bool written() const { return store.files.count(kIni) != 0; }
    std::string text() const { return platform::fromCp1251(store.files.at(kIni)); }
};

// The key goes to the form, not to a control, so the form decides what Enter or Escape means from
// where the focus is.
void press(ui::Form& form, int key) {
    ui::KeyEvent event{key};
    form.userKey(event);
}

TEST(SetupDialog, ShowsTheCurrentSettings) {
    SetupFile s;
    s.settings.rememberPasswords = false;
    s.settings.deleteByTitle = true;
    s.settings.missingFolderColor = 0xFF0000;
    s.settings.unreachableColor = 100;
    const auto dialog = s.open();
    EXPECT_EQ(dialog->caption, "Настройка");
    EXPECT_TRUE(dialog->style.dialog);
    EXPECT_EQ(dialog->style.border, 10);
    const std::vector<std::pair<ui::CheckBox*, bool>> boxes = {
        {&dialog->rememberPasswordsBox, false}, {&dialog->keepTitlesBox, false}, {&dialog->keepPathsBox, false},
        {&dialog->deleteByTitleBox, true},   {&dialog->deleteByPathBox, false}, {&dialog->confirmDeleteBox, false},
        {&dialog->showReportBox, true},
    };
    // Rows are 24 apart from the top, so the seven boxes sit at 0, 24 and so on to 144; the order
    // of the table above is therefore also the order on screen.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].first->checked(), boxes[i].second) << boxes[i].first->text();
        EXPECT_EQ(boxes[i].first->bounds().top, static_cast<int>(i) * 24);
        EXPECT_EQ(boxes[i].first->bounds().width, 441);
    }
    EXPECT_EQ(dialog->missingFolderColorBox.swatch(), static_cast<int>(kBlue));
    // 100 is not a colour of the palette, so no swatch is selected and the index is -1.
    EXPECT_EQ(dialog->unreachableColorBox.swatch(), -1);
    EXPECT_EQ(dialog->missingFolderColorBox.hint(), "Цвет текста для несуществующнй информационной базы");
    EXPECT_EQ(dialog->unreachableColorBox.hint(), "");
    EXPECT_EQ(dialog->okButton.text(), "ОК");
    // Showing the dialog must not create the file; only confirming it does.
    EXPECT_FALSE(s.written());
}

TEST(SetupDialog, OkTakesEveryChoiceAndWritesAllNineKeys) {
    SetupFile s;
    s.settings.unreachableColor = 100;  // none of the swatches: kept through OK
    const auto dialog = s.open();
    dialog->rememberPasswordsBox.userToggle();
    dialog->deleteByPathBox.userToggle();
    dialog->confirmDeleteBox.userToggle();
    dialog->missingFolderColorBox.userChoose(static_cast<int>(kLime));
    dialog->okButton.userClick();
    EXPECT_TRUE(dialog->closed());
    EXPECT_FALSE(s.settings.rememberPasswords);
    EXPECT_TRUE(s.settings.deleteByPath && s.settings.confirmDelete);
    // Lime is 0x00FF00 here and 65280 in the file, because colours are written in decimal.
    EXPECT_EQ(s.settings.missingFolderColor, 0x00FF00u);
    EXPECT_EQ(s.settings.unreachableColor, 100u);
    EXPECT_EQ(s.text(),
              "[Setup]\r\nMemoPass=0\r\nNoName=0\r\nNoPath=0\r\nDelName=0\r\nDelPath=1\r\nPrompt=1\r\nReport=1\r\n"
              "[Options]\r\nNoExists=65280\r\nNoReg=100\r\n");
}

TEST(SetupDialog, EnterConfirmsUnlessTheFocusIsOnCancel) {
    SetupFile ok;
    const auto confirmed = ok.open();
    press(*confirmed, ui::key::Enter);  // unchanged: all nine are rewritten anyway
    EXPECT_TRUE(confirmed->closed());
    EXPECT_EQ(ok.text(), kNineKeys);

    SetupFile cancel;
    const auto cancelled = cancel.open();
    cancelled->keepTitlesBox.userToggle();
    // The focus alone turns the same Enter into a cancel, so the box toggled just above is
    // discarded.
    cancelled->cancelButton.setFocus();
    press(*cancelled, ui::key::Enter);
    EXPECT_TRUE(cancelled->closed());
    EXPECT_FALSE(cancel.settings.keepTitles);
    EXPECT_FALSE(cancel.written());
}

TEST(SetupDialog, EscCancelAndTheCloseBoxChangeNothing) {
    const std::function<void(SetupDialog&)> ways[] = {
        [](SetupDialog& d) { press(d, ui::key::Escape); },
        [](SetupDialog& d) { d.cancelButton.userClick(); },
        [](SetupDialog& d) { d.userCloseRequest(); },
    };
    for (const auto& leave : ways) {
        SetupFile s;
        // Seeded with a single key so that any write would show: OK would add the other eight.
        s.store.files[kIni] = "[Setup]\r\nReport=1\r\n";
        const auto dialog = s.open();
        // Both changes are made before leaving, so a dialog that applied them at once, without
        // waiting for OK, would fail the checks below.
        dialog->showReportBox.userToggle();
        dialog->unreachableColorBox.userChoose(0);
        leave(*dialog);
        EXPECT_TRUE(dialog->closed());
        EXPECT_TRUE(s.settings.showReport);
        EXPECT_EQ(s.settings.unreachableColor, 255u);
        EXPECT_EQ(s.store.files.at(kIni), "[Setup]\r\nReport=1\r\n");
    }
}

TEST(SetupDialog, AFailedWriteIsToldOnceAndTheDialogStillCloses) {
    SetupFile s;
    s.store.failCommit = true;
    const auto dialog = s.open();
    dialog->keepPathsBox.userToggle();
    dialog->okButton.userClick();
    EXPECT_TRUE(dialog->closed());
    // The choices go into the settings whether or not the file takes them, so a failed write costs
    // only their being remembered.
    EXPECT_TRUE(s.settings.keepPaths);  // in effect for this run
    EXPECT_EQ(s.dialogs.texts(platform::headless::ScriptedDialogs::Box::Kind::Message),
              std::vector<std::string>{"Unable to write to C:\\Program Files\\Tilvar\\Tilvar.INI"});
}

// Remembers the forms it realizes, so a script can reach a modal dialog.
struct RecordingToolkit : platform::headless::HeadlessToolkit {
    // Borrowed pointers in the order of realizing: the main window first, the dialog after it. An
    // entry is usable only while its form exists.
    std::vector<ui::Form*> realized;
    void realize(ui::Form& form, ui::Form* owner) override {
        // Recorded before the base class does its part, so the form is already in the list for
        // whatever runs from there on.
        realized.push_back(&form);
        HeadlessToolkit::realize(form, owner);
    }
};

TEST(SetupDialog, MenuItemHidesThePanelsAndShowsItModallyOverTheWindow) {
    Machine m;
    m.addAccount("admin", "S-1-5-21-7-500", true);
    RecordingToolkit toolkit;
    Services services{m.registry,   m.accounts,  m.files,     m.shell,      m.rules, m.fileStore,
                      m.protection, m.clipboard, m.processes, m.background, m.loop,  m.dialogs, toolkit,
                      m.dateTimeFormats};
    MainWindow w(services);
    toolkit.realize(w, nullptr);
    ASSERT_TRUE(w.menu.find(id(Command::Setup))->enabled);
    w.reportPanel.show();
    // Queued before the click because onClick blocks while the dialog is open; the script is the
    // only place where the disabled window and the hidden panel can be seen.
    m.loop.then([&] {
        ASSERT_EQ(toolkit.realized.size(), 2u);
        // A cast to a reference throws if some other form is on top, so the script cannot go on
        // with the wrong one.
        auto& dialog = dynamic_cast<SetupDialog&>(*toolkit.realized.back());
        EXPECT_FALSE(w.reportPanel.visible());
        EXPECT_FALSE(w.enabled());
        dialog.showReportBox.userToggle();
        dialog.missingFolderColorBox.userChoose(static_cast<int>(kBlue));
        press(dialog, ui::key::Enter);
    });
    w.menu.find(id(Command::Setup))->onClick();
    // Without this, a script that did not run would let the checks inside it pass unnoticed.
    EXPECT_TRUE(m.loop.scriptDone());
    EXPECT_TRUE(w.enabled());
    EXPECT_FALSE(w.settings().showReport);
    EXPECT_EQ(w.settings().missingFolderColor, 0xFF0000u);  // the list takes it at its next repaint
    EXPECT_NE(platform::fromCp1251(m.fileStore.files.at(kIni)).find("Report=0\r\n"), std::string::npos);
}

TEST(SetupDialog, AColourChangedWithOkRepaintsTheListItColoursAtOnce) {
    struct Case {
        const char* what;
        // A pointer to member lets one table name either chooser before any dialog exists; null
        // leaves both colours alone.
        ui::ColorBox SetupDialog::*box;  // the chooser the user changes, or none
        bool ok;
        int listRepaints, selectorRepaints;
    };
    const Case cases[] = {
        {"NoExists", &SetupDialog::missingFolderColorBox, true, 1, 0},
        {"NoReg", &SetupDialog::unreachableColorBox, true, 0, 1},
        {"nothing changed", nullptr, true, 0, 0},
        {"changed, then cancelled", &SetupDialog::missingFolderColorBox, false, 0, 0},
    };
    for (const Case& c : cases) {
        Machine m;
        m.addAccount("admin", "S-1-5-21-7-500", true);
        RecordingToolkit toolkit;
        Services services{m.registry,   m.accounts,  m.files,     m.shell,      m.rules, m.fileStore,
                          m.protection, m.clipboard, m.processes, m.background, m.loop,  m.dialogs, toolkit,
                          m.dateTimeFormats};
        MainWindow w(services);
        toolkit.realize(w, nullptr);
        // The recording peers are attached after the window is realized, so the repaints of its
        // first appearance are not counted.
        platform::headless::RecordingPeer list, selector;
        w.infobaseList.attach(&list);
        w.accountSelector.attach(&selector);
        m.loop.then([&] {
            auto& dialog = dynamic_cast<SetupDialog&>(*toolkit.realized.back());
            // Lime differs from the default 255, so this is a real change; choosing the current
            // colour would prove nothing about repainting.
            if (c.box) (dialog.*c.box).userChoose(static_cast<int>(kLime));
            (c.ok ? dialog.okButton : dialog.cancelButton).userClick();
        });
        w.menu.find(id(Command::Setup))->onClick();
        EXPECT_TRUE(m.loop.scriptDone()) << c.what;
        // The counts are exact: the list whose colour changed repaints once and the other not at
        // all, and a choice that is later cancelled causes no repaint even while the dialog is
        // open.
        EXPECT_EQ(list.count(ui::Aspect::Repaint), c.listRepaints) << c.what;
        EXPECT_EQ(selector.count(ui::Aspect::Repaint), c.selectorRepaints) << c.what;
        // The peers are declared after the window and so are destroyed before it; detaching them
        // keeps the window from holding pointers to dead objects.
        w.infobaseList.attach(nullptr);
        w.accountSelector.attach(nullptr);
    }
}

}  // namespace
