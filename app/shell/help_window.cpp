/*
 * Builds and shows the modal help window: a rich-text view above a strip with the OK button. The
 * constructor hooks up the events before it reads the file, so the window resizes and closes in
 * the same way when the file is unavailable. OK, Enter and Esc all end in close(), which lets
 * showHelp return.
 */
#include "help_window.h"

#include <algorithm>

#include "platform/files.h"

namespace tilvar {

namespace {

// The window's outer size; its client area is what the frame leaves.
constexpr int kWidth = 696, kHeight = 480;
constexpr int kStripHeight = 41;
constexpr int kFontPoints = 12;
constexpr int kHeadingLines = 6;
// Colours are written 0xBBGGRR: red has its FF in the lowest byte, and teal is 80 in blue and 80
// in green.
constexpr ui::Color kWhite = 0xFFFFFF, kRed = 0x0000FF, kNavy = 0x800000, kTeal = 0x808000;

}  // namespace

std::string helpFilePath(const std::string& executablePath) { return platform::replaceExtension(executablePath, ".rtf"); }

HelpWindow::HelpWindow(const std::string& helpFile, platform::FileStore& files)
    : ui::Form("Справка", kWidth, kHeight, ui::FormStyle{.dialog = true, .border = 0, .resizable = true, .outerSize = true}),
      helpText(*this, nullptr, {0, 0, kWidth, kHeight - kStripHeight},
               ui::RichTextStyle{.border = false, .fontFace = "Times New Roman", .fontPoints = kFontPoints, .viewer = true}),
      buttonStrip(*this, nullptr, {0, kHeight - kStripHeight, kWidth, kStripHeight}, ui::PanelStyle{.border = false}, true),
      okButton(*this, &buttonStrip, {8, 8, 75, 25}, "ОК") {
    onKeyDown = [this](ui::KeyEvent& event) { keyDown(event); };
    onResize = [this](int width, int height) { layOut(width, height); };
    onShow = [this] { helpText.setFocus(); };
    okButton.onClick = [this] { close(); };

    helpText.setBackground(kWhite);
    const auto document = files.read(helpFile);
    if (!document) {
        helpText.setTextColor(kRed);
        helpText.setCentered(true);
        helpText.setText("Файл справки " + helpFile + " не доступен");
        return;
    }
    helpText.loadDocument(*document);
    helpText.setTextColor(kNavy);
    // The heading comes after the colour of the whole text, so that its teal is applied last; its
    // size is 12 + 2 = 14 points.
    helpText.markLeadingLines(kHeadingLines, ui::TextFormat{kTeal, true, kFontPoints + 2});
}

void HelpWindow::layOut(int width, int height) {
    // At a height of 480 the text gets 439 pixels; below 41 the difference would be negative, so
    // the text gets 0 and the strip starts at the top.
    const int textHeight = std::max(0, height - kStripHeight);
    helpText.setBounds({0, 0, width, textHeight});
    buttonStrip.setBounds({0, textHeight, width, kStripHeight});
}

void HelpWindow::keyDown(ui::KeyEvent& event) {
    if (event.key != ui::key::Escape && event.key != ui::key::Enter) return;
    event.consumed = true;
    close();
}

void showHelp(ui::Form& owner, Services& services) {
    HelpWindow window(helpFilePath(services.files.executablePath()), services.fileStore);
    services.toolkit.realize(window, &owner);
    ui::showModal(window, owner, services.loop);
}

}  // namespace tilvar
