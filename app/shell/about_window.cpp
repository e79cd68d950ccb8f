/*
 * Builds the About window and the version line it shows. showAbout reads the running program's own
 * file, versionLineOf takes the product version and build time from its contents, and versionLine
 * formats them as text for the constructor. The window is then realized and shown modally until
 * the button, Esc or Enter closes it.
 */
#include "about_window.h"

#include "platform/executable_image.h"

namespace tilvar {

namespace {

constexpr char kFace[] = "Times New Roman";
constexpr int kFontPixels = 15;
// Pale at the lower left, rising to a steel blue at the upper right.
constexpr ui::Gradient kGradient{0xF7EFE8, 0xC89664};

// The face is overwritten in each style, but the size only when it is left at 0: the maker label
// keeps its 27 pixels, while the others get 15.
ui::LabelStyle labelStyle(ui::LabelStyle style) {
    style.fontFace = kFace;
    if (style.fontPixels == 0) style.fontPixels = kFontPixels;
    return style;
}

}  // namespace

std::string versionLine(std::optional<std::uint32_t> productVersion, std::optional<platform::CivilTime> buildTime,
                        platform::DateTimeFormats& formats) {
    std::string line = "Версия ";
    if (productVersion) {
        // The high 16 bits are the major number and the low 16 the minor: 0x00010006 gives "1.6".
        line += std::to_string(*productVersion >> 16);
        line += '.';
        line += std::to_string(*productVersion & 0xFFFF);
    }
    // Added even when either side is unknown; with both unknown the line is just the two words and
    // their spaces.
    line += " от ";
    if (buildTime) {
        line += formats.shortDate(*buildTime);
        if (buildTime->hour != 0 || buildTime->minute != 0 || buildTime->second != 0) {
            line += ' ';
            line += formats.longTime(*buildTime);
        }
    }
    return line;
}

std::string versionLineOf(const std::optional<std::string>& executable, platform::DateTimeFormats& formats) {
    std::optional<std::uint32_t> version;
    std::optional<platform::CivilTime> built;
    // Without file contents both values stay empty, and the line is still made.
    if (executable) {
        version = platform::productVersion(*executable);
        // Zero: a build that wrote no time.
        if (const auto stamp = platform::buildStamp(*executable); stamp && *stamp != 0)
            built = platform::fromDosDateTime(*stamp);
    }
    return versionLine(version, built, formats);
}

// The background panel covers the whole 281 by 216 client area and is the parent of the other
// controls. The link labels end at 16 + 172 = 188, just short of the button's left edge at 192.
AboutWindow::AboutWindow(const std::string& versionLine, platform::Shell& shell)
    : ui::Form("О программе", 281, 216, ui::FormStyle{.dialog = true, .border = 0}),
      background(*this, nullptr, {0, 0, 281, 216}, ui::PanelStyle{.border = false, .gradient = kGradient}, true),
      makerLabel(*this, &background, {72, 0, 153, 33}, TILVAR_MAKER,
                 labelStyle({.centered = true, .bold = true, .verticalCenter = true, .shadowed = true, .fontPixels = 27})),
      productLabel(*this, &background, {8, 32, 265, 73}, "Утилита\r\n\"Tilvar\"",
                   labelStyle({.centered = true, .bold = true, .verticalCenter = true, .recessed = true})),
      versionLabel(*this, &background, {8, 112, 273, 17}, versionLine,
                   labelStyle({.centered = true, .bold = true, .shadowed = true})),
      // The addresses are the build's: their labels reach as far as the button.
      siteLink(*this, &background, {16, 160, 172, 17}, TILVAR_SITE, labelStyle({.recessed = true, .link = true})),
      mailLink(*this, &background, {16, 184, 172, 17}, TILVAR_MAIL, labelStyle({.recessed = true, .link = true})),
      okButton(*this, &background, {192, 168, 75, 25}, "ОК"),
      shell_(shell) {
    onKeyDown = [this](ui::KeyEvent& event) { keyDown(event); };
    okButton.onClick = [this] { close(); };
    siteLink.onClick = [this] { shell_.openAddress(siteLink.text(), true); };
    // The mail program opens a new message behind this window.
    mailLink.onClick = [this] { shell_.openAddress("mailto:" + mailLink.text(), false); };
    // Focus waits for the show event because showAbout realizes the controls only after this
    // constructor has run.
    onShow = [this] { okButton.setFocus(); };
}

// Only the two closing keys are marked consumed; other keys pass on untouched.
void AboutWindow::keyDown(ui::KeyEvent& event) {
    if (event.key != ui::key::Escape && event.key != ui::key::Enter) return;
    event.consumed = true;
    close();
}

void showAbout(ui::Form& owner, Services& services) {
    const auto executable = services.fileStore.read(services.files.executablePath());
    AboutWindow window(versionLineOf(executable, services.dateTimeFormats), services.shell);
    // The window must be realized before the modal loop runs. It lives on this stack frame, so the
    // loop has to end before the function returns.
    services.toolkit.realize(window, &owner);
    ui::showModal(window, owner, services.loop);
}

}  // namespace tilvar
