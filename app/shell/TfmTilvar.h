#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/accounts/connect_notice.h"
#include "app/accounts/local_accounts.h"
#include "app/accounts/password_panel.h"
#include "app/actions/report_panel.h"
#include "app/actions/users_panel.h"
#include "app/infobases/folder_states.h"
#include "app/infobases/shown_list.h"
#include "app/shell/passwords_panel.h"
#include "app/shell/services.h"
#include "app/shell/settings.h"
#include "app/shell/settings_file.h"
#include "platform/ui.h"

namespace tilvar {

class ActionFrame;
class SaveAction;

// The main window: account selector, the shown account's infobase list,
// path and status lines, and the overlay panels that ask and report.
class TfmTilvar : public ui::Form {
public:
    explicit TfmTilvar(Services& services);
    ~TfmTilvar() override;

    // Controls, in client coordinates of 96 DPI.
    ui::Label llbUsersText;
    ui::ComboBox cbUsers;
    ui::Label lbBasesText;
    ui::CheckList lbBases;
    ui::Panel pnPath;
    ui::Label lbBasePath;
    ui::StatusBar sbBases;

    // Overlay panels, hidden until a routine needs one.
    ui::Panel pnBase;
    TReportPanel pnReport;
    TUsersPanel pnUsers;
    PasswordPanel pnPass;
    ConnectNotice pnConnect;
    TUsersPasswordsPanel pnUsersPasswords;

    ui::Menu pmMenu;
    ui::FileDialogState sdSave, odRest;

    const std::string& CurrentUser() const { return currentUser_; }
    const std::string& CurrentDomain() const { return currentDomain_; }
    const AccountList& accounts() const { return accounts_; }
    const ShownList& shownList() const { return shown_; }
    const std::vector<std::uint32_t>& HolderPids() const { return holderPids_; }
    Settings& settings() { return settings_; }
    SettingsFile& settingsFile() { return settingsFile_; }
    ActionFrame& frame() { return *frame_; }

    // Handlers, named after control and event.
    void FormShow();
    void FormClick();
    void FormKeyDown(ui::KeyEvent& event);
    void FormCloseRequest();
    void FormDestroy();
    void cbUsersCloseUp();
    void cbUsersDrawItem(int row, ui::Canvas& canvas, const ui::Rect& rect, bool selected);
    void cbUsersKeyDown(ui::KeyEvent& event);
    void lbBasesClick();
    void lbBasesDrawItem(int row, ui::Canvas& canvas, const ui::Rect& rect, bool selected);
    void lbBasesClickCheck();
    void lbBasesKeyDown(ui::KeyEvent& event);
    void opAllClick();
    void opNoneClick();
    void opCurClick();
    void opInvClick();
    void opEndClick();
    void opHomeClick();
    void opNoexClick();
    void opExitClick();
    void opSetpClick();

    // Makes the account's hive reachable when needed and, when asked, shows
    // its list.
    void prConnectUser(const std::string& name, bool readList);
    void prSetStatus();
    // The hidden password list, for as long as it is shown.
    void prShowUsersPasswords();

private:
    // The actions work on the window's list and panels.
    friend class ActionFrame;
    friend class SaveAction;

    struct Overlay {
        ui::Panel* panel;
        std::function<void()> onEnter;  // what Enter does while it is shown
    };

    void FormCreate();
    void buildMenus();
    void refreshPathLine();
    void readList(const std::string& name);
    // Wraps a handler in the window's error and close boundary.
    std::function<void()> guarded(std::function<void()> handler);
    const Overlay* visibleOverlay() const;

    Services& services_;
    SettingsFile settingsFile_;
    Settings settings_;
    std::string currentUser_, currentDomain_;
    AccountList accounts_;
    ShownList shown_;
    FolderStates folders_;
    bool noexWaiting_ = false, noexCancelled_ = false;
    std::vector<Overlay> overlays_;  // in the order Enter and Esc test them
    bool startingUp_ = false;
    std::vector<std::uint32_t> holderPids_;  // profile holders started in this run, in order
    std::unique_ptr<ActionFrame> frame_;
    std::unique_ptr<SaveAction> save_;
};

}  // namespace tilvar
