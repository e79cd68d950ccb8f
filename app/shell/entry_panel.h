#pragma once
#include <optional>
#include <string>

#include "app/infobases/titles_key.h"
#include "platform/files.h"
#include "platform/ui/button.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect.h"

namespace tilvar {

// The title and path of one infobase entry, typed for Add or Edit. The
// path field is a folder field: a browse button at its right end, and a
// backslash at the end of what is typed once the focus leaves it.
class EntryPanel : public ui::Panel {
public:
    EntryPanel(ui::Form& form, ui::Rect bounds, ui::Dialogs& dialogs, platform::Files& files);

    ui::Label heading;
    ui::Label titleCaption;
    ui::Edit titleField;
    ui::Label pathCaption;
    ui::Edit pathField;
    ui::Button browseButton;
    ui::Button okButton;
    ui::Button cancelButton;

    // Shows the panel under the heading with the fields filled from the
    // current entry (emptied without one), the title field focused.
    void open(const std::string& headingText, const std::optional<InfobaseEntry>& current);
    // Closed with both fields filled and something changed.
    bool accepted() const { return accepted_; }
    InfobaseEntry typed() const { return {titleField.text(), pathField.text()}; }

    // OK: a field with nothing but blanks, or fields just as the current
    // entry has them, close the panel as a cancel would.
    void accept();
    void browse();

private:
    void pathLeft();

    ui::Dialogs& dialogs_;
    platform::Files& files_;
    std::optional<InfobaseEntry> current_;
    bool accepted_ = false;
};

}  // namespace tilvar
