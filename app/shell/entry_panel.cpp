/*
 * Asks for an entry's title and path and records whether the answer counts. open() fills the
 * fields and keeps a copy of the entry they came from, and accept() compares the typed text with
 * that copy. Hiding the panel is what ends the caller's wait, so accepted_ has to be set before
 * hide().
 */
#include "entry_panel.h"

#include <algorithm>

namespace tilvar {

namespace {

constexpr const char* kBrowsePrompt = "Выбор каталога";

// Something other than blanks and control characters.
bool filled(const std::string& text) {
    // Where char is signed, a Cyrillic byte such as 0xCF is negative; without the cast it would
    // count as a blank.
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; });
}

}  // namespace

// 10 pixels inside the border, about 340 x 154 in all.
EntryPanel::EntryPanel(ui::Form& form, ui::Rect bounds, ui::Dialogs& dialogs, platform::Files& files)
    : ui::Panel(form, nullptr, bounds),
      heading(form, this, {10, 8, 318, 16}, {}, ui::LabelStyle{.centered = true, .bold = true}),
      titleCaption(form, this, {10, 28, 60, 13}, "Название:"),
      titleField(form, this, {10, 43, 309, 21}),
      pathCaption(form, this, {10, 68, 40, 13}, "Путь:"),
      pathField(form, this, {10, 83, 286, 21}),
      browseButton(form, this, {296, 83, 21, 21}, "..."),
      okButton(form, this, {78, 116, 75, 25}, "ОК"),
      cancelButton(form, this, {176, 116, 75, 25}, "Отмена"),
      dialogs_(dialogs),
      files_(files) {
    okButton.onClick = [this] { accept(); };
    cancelButton.onClick = [this] { hide(); };
    browseButton.onClick = [this] { browse(); };
    pathField.onExit = [this] { pathLeft(); };
}

void EntryPanel::open(const std::string& headingText, const std::optional<InfobaseEntry>& current) {
    current_ = current;
    // Cancel merely hides the panel, so the refusal has to stand from the start.
    accepted_ = false;
    heading.setText(headingText);
    titleField.setText(current ? current->title : std::string());
    pathField.setText(current ? current->path : std::string());
    bringToFront();
    show();
    titleField.setFocus();
    titleField.selectAll();  // typing replaces the title
}

void EntryPanel::accept() {
    // Compared as typed: the backslash a path gets on leaving its field comes
    // only once the panel is hidden.
    const InfobaseEntry entry = typed();
    accepted_ = filled(entry.title) && filled(entry.path) &&
                !(current_ && current_->title == entry.title && current_->path == entry.path);
    hide();
}

void EntryPanel::browse() {
    const std::string typedPath = pathField.text();
    // The dialog starts in the typed folder if it exists, otherwise it gets an empty start.
    const std::string start = !typedPath.empty() && files_.folderExists(typedPath) ? typedPath : std::string();
    const std::string chosen = dialogs_.chooseFolder(kBrowsePrompt, start);
    // An empty answer keeps what was typed.
    if (!chosen.empty()) pathField.setText(chosen);
    pathField.setFocus();
}

void EntryPanel::pathLeft() {
    const std::string& text = pathField.text();
    // "C:\Base" becomes "C:\Base\"; an empty field stays empty, so accept() still finds it
    // unfilled.
    if (!text.empty() && text.back() != '\\') pathField.setText(text + "\\");
}

}  // namespace tilvar
