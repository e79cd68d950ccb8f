/*
 * Builds a small form that shows an update's news lines as coloured, centred text, and keeps at
 * most one such form open at a time. NewsWindows owns the form: open() creates and realizes it or
 * brings the open one forward, while Esc and close() both end in the form's own close().
 */
#include "updater/news_window.h"

#include <algorithm>

namespace tilvar::updater {

namespace {

constexpr ui::Color kNavy = 0x800000;
constexpr ui::Color kTooltipBackground = 0xE1FFFF;
constexpr int kFontPoints = 12;  // 16 pixels at the usual 96 dots per inch

std::string newsOf(const UpdateTarget& target) {
    if (target.newsLines.empty()) return NewsWindow::kNoNews;
    std::string text;
    for (const std::string& line : target.newsLines) text += (text.empty() ? "" : "\r\n") + line;
    return text;
}

}  // namespace

NewsWindow::NewsWindow(const UpdateTarget& target)
    : ui::Form("Что нового в версии " + target.newVersion, kWidth, kHeight,
               ui::FormStyle{.border = 0, .toolWindow = true}),
      newsText(*this, nullptr, {0, 0, kWidth, kHeight},
               ui::RichTextStyle{.border = false, .fontFace = "Times New Roman", .fontPoints = kFontPoints,
                                 .viewer = true}) {
    newsText.setBackground(kTooltipBackground);
    newsText.setTextColor(kNavy);
    newsText.setCentered(true);
    const std::string text = newsOf(target);
    newsText.setText(text);
    // An empty news list still shows the one line kNoNews, so at least one line is marked: 0 lines
    // give 1, 3 give 3.
    newsText.markLeadingLines(std::max<int>(1, static_cast<int>(target.newsLines.size())),
                            ui::TextFormat{kNavy, true, kFontPoints});
    onKeyDown = [this](ui::KeyEvent& event) {
        if (event.key != ui::key::Escape) return;
        event.consumed = true;
        close();
    };
}

void NewsWindows::open(const UpdateTarget& target, ui::Form& owner) {
    // While a window is open its text stays, even if another target is passed.
    if (!window()) {
        window_ = std::make_unique<NewsWindow>(target);
        toolkit_.realize(*window_, &owner);
    }
    window_->bringToFront();
}

bool NewsWindows::visible() const { return window() && window()->visible(); }

void NewsWindows::close() {
    // The closed object stays owned here until the next open() replaces it.
    if (window_) window_->close();
}

}  // namespace tilvar::updater
