#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/actions/action_texts.h"
#include "app/shell/commands.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/check_list.h"
#include "platform/ui/color.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"
#include "platform/ui/label.h"
#include "platform/ui/menu.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect.h"

namespace tilvar {

// The accounts an action is to be applied to. Only accounts whose hive can
// be reached may be ticked; ticking one that is not reached yet connects it.
class UsersPanel : public ui::Panel {
public:
    UsersPanel(ui::Form& form, ui::Rect bounds, ui::Dialogs& dialogs);

    ui::Label actionCaption;
    ui::Label caption;
    ui::CheckList accountList;
    ui::Button okButton;
    ui::Button cancelButton;
    ui::Menu contextMenu;

    // What the panel asks of the window, by position in the account list.
    std::function<bool(int account)> reachable;
    std::function<void(int account)> connect;
    ui::Color unreachableColor = 255;

    // Fills the rows for the action from the account selector's rows, the
    // shown one at `shown`, and shows the panel.
    void open(const ActionTexts& action, const std::vector<std::string>& accounts, int shown);
    // Accepted with at least one reachable account ticked.
    bool accepted() const { return accepted_; }
    // The ticked accounts' positions in the account list, in row order.
    std::vector<int> tickedAccounts() const;

    void accept();
    void run(Command command);
    void tickChanged();
    void drawRow(int row, ui::Canvas& canvas, const ui::Rect& rect);
    void keyDown(ui::KeyEvent& event);

private:
    bool rowReachable(int row) const { return reachable(accountOfRow_.at(static_cast<std::size_t>(row))); }
    void connectRow(int row) { connect(accountOfRow_.at(static_cast<std::size_t>(row))); }

    ui::Dialogs& dialogs_;
    std::vector<int> accountOfRow_;  // position in the account list of each row
    bool accepted_ = false;
};

}  // namespace tilvar
