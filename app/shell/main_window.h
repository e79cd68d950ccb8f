#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/accounts/account_connector.h"
#include "app/accounts/hive_access.h"
#include "app/accounts/local_accounts.h"
#include "app/accounts/remembered_password.h"
#include "app/infobases/folder_states.h"
#include "app/infobases/shown_list.h"
#include "app/settings/settings.h"
#include "app/settings/settings_file.h"
#include "app/shell/action_host.h"
#include "app/shell/commands.h"
#include "app/shell/connect_notice.h"
#include "app/shell/entry_panel.h"
#include "app/shell/password_list.h"
#include "app/shell/password_prompt.h"
#include "app/shell/report_panel.h"
#include "app/shell/services.h"
#include "app/shell/settings_boxes.h"
#include "app/shell/users_panel.h"
#include "app/shell/window_prompts.h"
#include "platform/ui/canvas.h"
#include "platform/ui/check_list.h"
#include "platform/ui/combo.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/keys.h"
#include "platform/ui/label.h"
#include "platform/ui/menu.h"
#include "platform/ui/panel.h"
#include "platform/ui/rect.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/timer.h"

namespace tilvar {

// The main window: account selector, the shown account's infobase list,
// path and status lines, and the overlay panels that ask and report.
class MainWindow : public ui::Form, public ActionHost {
public:
    explicit MainWindow(Services& services);
    ~MainWindow() override;

    // Controls, in client coordinates of 96 DPI.
    ui::Label accountSelectorCaption;
    ui::ComboBox accountSelector;
    ui::Label infobaseListCaption;
    ui::CheckList infobaseList;
    ui::Panel pathPanel;
    ui::Label pathLine;
    ui::StatusBar statusLine;
    // Starts the updater once the window is shown and has nothing else to
    // do (its first paint done), stopping at its first tick.
    ui::Timer updaterStart;

    // Overlay panels, hidden until a routine needs one.
    EntryPanel entryPanel;
    ReportPanel reportPanel;
    UsersPanel usersPanel;
    PasswordPrompt passwordPrompt;
    ConnectNotice connectNotice;
    PasswordList passwordList;

    ui::Menu infobaseMenu;
    ui::FileDialogState saveListDialog, openListDialog;

    const std::string& currentUser() const { return currentUser_; }
    const AccountList& accounts() const { return accounts_; }
    const ShownList& shownList() const { return shown_; }
    const std::vector<std::uint32_t>& holderPids() const { return holderPids_; }
    Settings& settings() { return settings_; }
    SettingsFile& settingsFile() { return settingsFile_; }

    // Runs a command of the window's command table, as its menu item,
    // context menu item or key would.
    void execute(Command command);

    // Makes the account's hive reachable when needed and, when asked, shows
    // its list.
    void connectAccount(const std::string& name, bool showList);
    void updateStatusLine();

    // ActionHost
    std::optional<ReachedAccount> reach(const std::string& account) override;
    void working(const std::string& account, int position, int total) override;
    std::vector<std::string> accountNames() const override { return accounts_.names(); }
    std::vector<InfobaseEntry> markedEntries() const override { return shown_.markedEntries(); }
    std::optional<InfobaseEntry> currentEntry() const override { return shown_.entryAt(infobaseList.current()); }
    std::vector<std::string> chooseAccounts(const ActionTexts& action) override;
    std::optional<InfobaseEntry> askEntry(const std::string& heading,
                                          const std::optional<InfobaseEntry>& filled) override;
    void showAgain(const std::vector<std::string>& markedPaths) override;
    void showReport(const ActionTexts& action, const Report& report, const std::string& record) override;

private:
    friend const std::vector<CommandRow>& commandTable();  // its rows call the handlers below

    struct Overlay {
        ui::Panel* panel;
        std::function<void()> onEnter;  // what Enter does while it is shown
    };

    void start();
    void realized();
    void buildMenus();
    // Runs the scope's command whose key it is, and consumes the key.
    void executeKey(Scope scope, ui::KeyEvent& event);
    void shown();
    void hideOverlays();
    // Places the controls for a client area of that size (never below the
    // smallest).
    void layOut(int width, int height);
    void keyDown(ui::KeyEvent& event);
    void closeRequest();
    void destroyed();
    void showChosenAccount();
    // The two halves of it: the list is read between them (at start-up on a
    // thread of its own while the window is made).
    void beginShowingChosenAccount();
    void finishShowingChosenAccount();
    void drawAccountRow(int row, ui::Canvas& canvas, const ui::Rect& rect);
    void accountSelectorKeyDown(ui::KeyEvent& event);
    void currentRowChanged();
    void drawInfobaseRow(int row, ui::Canvas& canvas, const ui::Rect& rect);
    void refreshListHint(int row);
    void markInfobases(Marking marking);
    // The list control mirrors the shown list: its rows, its ticks, and the
    // ticks the user set taken back.
    void showRows();
    void showMarks();
    void takeMarks();
    void markCurrent();
    void markMissing();
    void editSettings();
    void showPasswordList();
    void refreshPathLine();
    // Reads the account's list into listRead_; takeList() shows it.
    void readList(const std::string& name);
    void takeList();
    // The error box naming the shown list's values that are not strings
    // (or, at start-up, why the list could not be read), once for each list
    // the user asked to see.
    void tellUnreadValues();
    // How the account at that position of the selector is reached now.
    HiveSource accountSource(int account);
    bool accountReachable(int account);
    // The chosen account's tooltip says when its hive is opened from its file.
    void refreshSelectorHint();
    // What loading and unloading hives had to tell, in error boxes.
    void tellHiveMessages();
    // An action of the Действия menu: the window is disabled while it runs
    // over the accounts and enabled again however it ends.
    void runAction(void (*action)(ActionHost&, const WindowActionContext&));
    const Overlay* visibleOverlay() const;

    Services& services_;
    SettingsBoxes settingsBoxes_;
    SettingsFile settingsFile_;
    Settings settings_;
    RememberedPasswords passwords_;
    std::string currentUser_, currentDomain_;
    AccountList accounts_;
    HiveAccess hives_;
    std::optional<UndoRecords> undoRecords_;
    HiveLease shownLease_;  // keeps the shown account's hive loaded while its list is shown
    ShownList shown_;
    std::vector<std::string> unreadValues_;  // of the shown list, not told yet
    FolderStates folders_;
    WindowActionContext actionContext_;
    const ActionTexts* runningAction_ = nullptr;
    bool waitingForFolders_ = false, folderWaitCancelled_ = false;
    std::vector<Overlay> overlays_;  // in the order Enter and Esc test them
    std::vector<std::pair<ui::Control*, ui::Rect>> centeredPanels_;  // with their bounds in the smallest window
    int rowTextWidth_ = 0;  // of the list's rows, as last drawn
    std::optional<ui::Placement> shownPlace_;  // where the window stood when it was shown
    bool startingUp_ = false;
    struct ListRead {
        std::thread reader;
        std::optional<TitleTableRead> read;
        std::exception_ptr failure;
        ListRead() = default;
        ListRead(ListRead&&) = default;
        ListRead& operator=(ListRead&&) = default;
        // A window that goes before its list was taken waits for the read.
        ~ListRead() {
            if (reader.joinable()) reader.join();
        }
    };
    ListRead listRead_;
    std::vector<std::uint32_t> holderPids_;  // profile holders started in this run, in order
};

}  // namespace tilvar
