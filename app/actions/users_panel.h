#pragma once
#include <vector>

#include "platform/ui.h"

namespace tilvar {

// The accounts an action is to be applied to.
class TUsersPanel : public ui::Panel {
public:
    TUsersPanel(ui::Form& form, ui::Rect bounds);

    ui::Label lbAction;
    ui::Label lbUsers;
    ui::CheckList clUsers;
    ui::Button btOKUsers;
    ui::Button btCancelUsers;
    ui::Menu pmUsers;

    int result = 0;                // 1 once accepted with a reachable ticked account
    std::vector<int> accountOfRow;  // position in the account list of each row
};

}  // namespace tilvar
