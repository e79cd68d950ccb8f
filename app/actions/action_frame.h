#pragma once
#include <functional>
#include <string>
#include <vector>

#include "app/actions/action_texts.h"
#include "platform/ui.h"

namespace tilvar {

class TfmTilvar;

// What every list action shares: choosing the accounts, running a step for
// each of them as the shown account, and the report.
class ActionFrame {
public:
    explicit ActionFrame(TfmTilvar& window);

    bool prSelectUsers(const ActionTexts& action);
    // Runs `step` with each ticked account shown, in the order of the account
    // selector, then shows the account shown before with the rows of
    // `remark` marked. False when a registry or file error ended the run: it
    // has been shown and the window is back on the account it showed.
    bool prRunForUsers(const std::function<void()>& step, const std::vector<std::string>& remark);

    void prResetReport();
    void prAddReportRow(const std::string& title, const std::string& path);
    void prShowReport(const ActionTexts& action);

    // Users panel handlers.
    void btOKUsersClick();
    void btCancelUsersClick();
    void clUsersClickCheck();
    void clUsersDrawItem(int row, ui::Canvas& canvas, const ui::Rect& rect, bool selected);
    void clUsersKeyDown(ui::KeyEvent& event);
    void opAllUsersClick();
    void opNoneUsersClick();
    void opCurUsersClick();
    void opInvUsersClick();
    void opEndUsersClick();
    void opBeginUsersClick();
    void btReportClick();

private:
    bool rowReachable(int row) const;
    void connectRow(int row);
    void tickReachable(int from, int to);

    TfmTilvar& w_;
    int reported_ = 0;  // data rows of the report grid filled since the last reset
};

}  // namespace tilvar
