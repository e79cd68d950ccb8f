/*
 * Runs the main window: a box of accounts above a list of the chosen account's infobases, with a
 * path line and a status line. Choosing an account goes through cbUsersCloseUp, which empties the
 * list, connects the account's hive, reads its titles into shown_ and refreshes both lines;
 * start-up takes the same path. Panels laid over the window are kept in overlays_, which decides
 * what Enter, Escape and a click do. Handlers may wait in a nested loop, so a close request must
 * let them return first.
 */
#include "TfmTilvar.h"

#include "app/actions/action_frame.h"
#include "app/actions/save_action.h"
#include "app/accounts/hive_connection.h"
#include "app/accounts/profile_holders.h"
#include "app/accounts/remembered_password.h"
#include "app/infobases/account_root.h"
#include "app/infobases/path_line.h"
#include "app/infobases/titles_list.h"
#include "app/shell/TfmSetup.h"
#include "app/shell/handler_guard.h"
#include "app/shell/updater_start.h"

namespace tilvar {

namespace {

constexpr int kClientWidth = 353;
constexpr int kClientHeight = 264;

const char* const kBasesHint =
    "Список информационных баз \n"
    "программы 1С Предприятие 7.7\n"
    "F2 - пометка всех\n"
    "F3 - сброс пометок\n"
    "F4 - пометка текущей\n"
    "F5 - инверсия пометок\n"
    "F6 - пометка до конца\n"
    "F7 - пометка до начала\n"
    "F8 - пометка несуществующих\n"
    "Del - удаление текущей строки";

}  // namespace

TfmTilvar::TfmTilvar(Services& services)
    : ui::Form("Tilvar", kClientWidth, kClientHeight, ui::FormStyle{false, 5}),
      llbUsersText(*this, nullptr, {0, 0, 121, 13}, "Пользователи системы"),
      cbUsers(*this, nullptr, {144, 0, 209, 19}, 13),
      lbBasesText(*this, nullptr, {0, 24, 326, 13}, "Информационные базы доступные  выбранному пользователю:"),
      lbBases(*this, nullptr, {0, 40, 353, 177}, 16),
      pnPath(*this, nullptr, {0, 228, 353, 17}, ui::PanelStyle{false, false}, true),
      lbBasePath(*this, &pnPath, {0, 0, 353, 17}, {}, ui::LabelStyle{.verticalCenter = true}),
      sbBases(*this, {0, 245, 353, 19}),
      pnBase(*this, nullptr, {8, 48, 340, 154}),
      pnReport(*this, {40, 40, 281, 201}),
      pnUsers(*this, {48, 40, 256, 172}),
      pnPass(*this),
      pnConnect(*this),
      pnUsersPasswords(*this, services.protection, services.clipboard),
      services_(services),
      settingsFile_(services.fileStore, services.dialogs,
                    platform::replaceExtension(services.files.executablePath(), ".INI")),
      shown_(lbBases),
      folders_(services.files, services.background, [this] { lbBases.repaint(); }) {
    // The frame comes first because SaveAction is given a reference to it.
    frame_ = std::make_unique<ActionFrame>(*this);
    save_ = std::make_unique<SaveAction>(*this, *frame_);
    // The order matters: visibleOverlay returns the first visible entry, and that one gets Enter
    // or Escape. An entry with an empty handler still swallows Enter. pnConnect is not listed, so
    // neither Escape nor a click hides it through this table.
    overlays_ = {
        {&pnPass, [this] { pnPass.btOKClick(); }},
        {&pnUsers, guarded([this] { frame_->btOKUsersClick(); })},
        {&pnBase, {}},
        {&pnReport, {}},
        {&pnUsersPasswords, {}},
    };
    cbUsers.setHint("Список локальных \nпользователей системы");
    lbBases.setHint(kBasesHint);
    lbBases.popupMenu = &pmMenu;
    buildMenus();

    onShow = guarded([this] { FormShow(); });
    onClick = guarded([this] { FormClick(); });
    // Key handlers take the event as an argument, which guarded() cannot pass on, so they call
    // RunGuarded themselves.
    onKeyDown = [this](ui::KeyEvent& event) { RunGuarded(*this, services_.loop, services_.dialogs, [&] { FormKeyDown(event); }); };
    onCloseRequest = [this] { FormCloseRequest(); };
    onDestroy = [this] { FormDestroy(); };
    // These controls copy the form's click handler, so a click on them also dismisses the
    // overlays. The copy is made here, so onClick must be set before this loop.
    for (ui::Control* control :
         std::initializer_list<ui::Control*>{&llbUsersText, &lbBasesText, &cbUsers, &sbBases, &pnPath, &lbBasePath})
        control->onClick = onClick;
    cbUsers.onCloseUp = guarded([this] { cbUsersCloseUp(); });
    cbUsers.onDrawItem = [this](int row, ui::Canvas& canvas, const ui::Rect& rect, bool selected) {
        cbUsersDrawItem(row, canvas, rect, selected);
    };
    cbUsers.onKeyDown = [this](ui::KeyEvent& event) { cbUsersKeyDown(event); };
    lbBases.onClick = guarded([this] { lbBasesClick(); });
    lbBases.onClickCheck = guarded([this] { lbBasesClickCheck(); });
    lbBases.onDrawItem = [this](int row, ui::Canvas& canvas, const ui::Rect& rect, bool selected) {
        lbBasesDrawItem(row, canvas, rect, selected);
    };
    lbBases.onKeyDown = [this](ui::KeyEvent& event) {
        RunGuarded(*this, services_.loop, services_.dialogs, [&] { lbBasesKeyDown(event); });
    };

    RunGuarded(*this, services_.loop, services_.dialogs, [this] { FormCreate(); });
}

TfmTilvar::~TfmTilvar() = default;

// The returned function owns its handler but refers to this form, so it must not be called after
// the form is gone.
std::function<void()> TfmTilvar::guarded(std::function<void()> handler) {
    return [this, handler = std::move(handler)] { RunGuarded(*this, services_.loop, services_.dialogs, handler); };
}

// The order is fixed by use: the user and domain names feed the account list and the search in it,
// and the settings feed the file dialogs.
void TfmTilvar::FormCreate() {
    currentUser_ = services_.accounts.currentUserName();
    currentDomain_ = services_.accounts.currentUserDomain();
    settings_ = ReadSettings(settingsFile_);

    sdSave = {settings_.InitialDir, settings_.FileName, "*.ib|*.ib", "ibs"};
    odRest.initialDir = sdSave.initialDir;
    odRest.fileName = sdSave.fileName;

    accounts_ = BuildAccountList(services_.accounts, services_.registry, services_.textRules, currentDomain_);
    cbUsers.setRows(accounts_.names());
    const int own = accounts_.find(currentUser_, services_.textRules);
    // The current user's row is preferred, then the first row; -1 means no selection when there
    // are no accounts.
    cbUsers.setCurrent(own >= 0 ? own : (accounts_.size() > 0 ? 0 : -1));
    // Remembered passwords are looked up by account name and set before the first connection
    // below, which is handed the account.
    for (int i = 0; i < accounts_.size(); ++i)
        accounts_.setRememberedPassword(
            i, RecallRememberedPassword(services_.protection,
                                        settingsFile_.readText("Passwords", accounts_.at(i).Name).value_or("")));

    // While set, the flag keeps cbUsersCloseUp from moving the focus and is passed on to the
    // connection. The destructor clears it even when an exception leaves this method.
    startingUp_ = true;
    struct StartUpFlag {
        bool& flag;
        ~StartUpFlag() { flag = false; }
    } clearFlag{startingUp_};
    cbUsersCloseUp();
}

// The focus left alone during start-up is set here. The updater is given this window's handle.
void TfmTilvar::FormShow() {
    lbBases.setFocus();
    StartUpdater(services_.files, services_.shell, platform::folderOf(services_.files.executablePath()),
                 services_.toolkit.windowHandle(*this), settings_.Update);
}

// Besides hiding the overlays, this sets the same flag that Escape sets during a wait, so any
// click handled here also cancels that wait.
void TfmTilvar::FormClick() {
    for (const auto& overlay : overlays_) overlay.panel->hide();
    noexCancelled_ = true;
}

const TfmTilvar::Overlay* TfmTilvar::visibleOverlay() const {
    for (const auto& overlay : overlays_)
        if (overlay.panel->visible()) return &overlay;
    return nullptr;
}

void TfmTilvar::FormKeyDown(ui::KeyEvent& event) {
    if (event.key == ui::key::Enter) {
        // With no overlay open, Enter is left unconsumed.
        if (const Overlay* overlay = visibleOverlay()) {
            event.consumed = true;
            if (overlay->onEnter) overlay->onEnter();
        }
        return;
    }
    if (event.key == ui::key::Escape) {
        event.consumed = true;
        // One press undoes one thing: a running wait first, then the visible overlay, and only
        // then the window itself.
        if (noexWaiting_)
            noexCancelled_ = true;
        else if (const Overlay* overlay = visibleOverlay())
            overlay->panel->hide();
        else
            close();
    }
    // All three modifiers are required, since F7 alone is a marking key of the list.
    if (event.key == ui::key::F7 && event.ctrl && event.alt && event.shift) prShowUsersPasswords();
}

void TfmTilvar::FormCloseRequest() {
    if (services_.loop.waiting()) {
        // The handler that waits unwinds first; RunGuarded closes after it.
        services_.loop.requestClose();
        // Hiding the overlays fulfils conditions such as the one prShowUsersPasswords waits for,
        // so the waiting handler can return.
        FormClick();
    } else {
        close();
    }
}

void TfmTilvar::FormDestroy() {
    shown_.clear();
    // The process ids were collected through the connections made by prConnectUser.
    StopProfileHolders(services_.processes, holderPids_);
}

void TfmTilvar::opExitClick() {
    FormClick();
    close();
}

void TfmTilvar::opSetpClick() {
    // The dialog lives on the stack, so showModal has to last until it closes. It edits settings_
    // directly, and later drawing uses the new colours.
    TfmSetup dialog(settings_, settingsFile_);
    services_.toolkit.realize(dialog, this);
    ui::showModal(dialog, *this, services_.loop);
}

void TfmTilvar::prShowUsersPasswords() {
    if (visibleOverlay()) return;
    const auto stored = settingsFile_.readSection("Passwords");
    if (stored.empty()) return;
    pnUsersPasswords.fill(stored);
    pnUsersPasswords.show();
    pnUsersPasswords.bringToFront();
    // Empties the panel's list once the wait ends, by an exception too, so the rows do not stay in
    // a hidden panel.
    struct ClearWhenHidden {
        TUsersPasswordsPanel& panel;
        ~ClearWhenHidden() { panel.clearList(); }
    } clear{pnUsersPasswords};
    // The handler stays here until Escape, a click or a close request hides the panel.
    services_.loop.waitUntil([this] { return !pnUsersPasswords.visible(); });
}

void TfmTilvar::cbUsersCloseUp() {
    // Cleared first, so the previous account's rows are not left under the new name if connecting
    // fails or nothing is chosen.
    shown_.clear();
    const int chosen = cbUsers.current();
    if (chosen >= 0) prConnectUser(cbUsers.rowText(chosen), true);
    if (lbBases.count() > 0) lbBases.setCurrent(0);
    if (!startingUp_) lbBases.setFocus();
    // Must follow the choice of row 0, as it fills the path line from the current row; with an
    // empty list it blanks the line.
    lbBasesClick();
    prSetStatus();
}

void TfmTilvar::cbUsersDrawItem(int row, ui::Canvas& canvas, const ui::Rect& rect, bool) {
    // The current user's own account counts as loaded without asking the registry. Rows and
    // accounts share one index because the box was filled from accounts_.names().
    const bool loaded = row == accounts_.find(currentUser_, services_.textRules) ||
                        IsReachable(services_.registry, accounts_.at(row), currentUser_);
    canvas.fillBackground(rect);
    const ui::Color normal = canvas.textColor();
    if (!loaded) canvas.setTextColor(settings_.NoReg);
    canvas.drawLine(rect, cbUsers.rowText(row));
    // The colour is put back so that it does not carry over to what is drawn next on this canvas.
    canvas.setTextColor(normal);
}

void TfmTilvar::cbUsersKeyDown(ui::KeyEvent& event) {
    switch (event.key) {
        case ui::key::Left:
        case ui::key::Right:
        case ui::key::Up:
        case ui::key::Down:
            // Arrow keys lead from the box to the list of infobases and are consumed here.
            event.consumed = true;
            lbBases.setFocus();
            break;
        default:
            break;
    }
}

void TfmTilvar::prConnectUser(const std::string& name, bool readListToo) {
    const int index = accounts_.find(name, services_.textRules);
    // The connection object exists for this one call and works on the form's own members by
    // reference. An unknown name connects nothing, and readList ignores it too.
    if (index >= 0)
        HiveConnection{*this, pnPass, pnConnect, services_, settings_, settingsFile_, holderPids_}.connect(
            accounts_.at(index), currentUser_, startingUp_);
    if (readListToo) readList(name);
}

void TfmTilvar::readList(const std::string& name) {
    const int index = accounts_.find(name, services_.textRules);
    if (index < 0) return;
    const TitlesRead read =
        ReadTitles(services_.registry, services_.textRules, AccountRootOf(accounts_.at(index), currentUser_));
    // Loaded before any error is told, so the rows that could be read are in the list while the
    // box is up. An account without a root gives an empty list.
    shown_.load(read.entries);
    if (!read.errors.empty()) {
        std::string text;
        for (const auto& error : read.errors) text += (text.empty() ? "" : "\r\n") + error;
        services_.dialogs.error(text);
    }
}

void TfmTilvar::lbBasesClick() {
    FormClick();
    refreshPathLine();
}

void TfmTilvar::refreshPathLine() {
    const int row = lbBases.current();
    // The row is -1 when nothing is selected, and the check also keeps the index below within the
    // paths.
    if (row < 0 || row >= shown_.count()) {
        lbBasePath.setText({});
        return;
    }
    // The path is fitted to the label's width, measured by the label's own textWidth.
    lbBasePath.setText(ShortenPath(shown_.BasePaths()[static_cast<std::size_t>(row)], lbBasePath.bounds().width,
                                   [this](std::string_view text) { return lbBasePath.textWidth(text); }));
}

void TfmTilvar::lbBasesDrawItem(int row, ui::Canvas& canvas, const ui::Rect& rect, bool) {
    const ui::Color normal = canvas.textColor();
    // folders_ was given a callback that repaints the list, so a row can change colour when a
    // later answer arrives. The row must have a path, or at() throws.
    if (!folders_.exists(shown_.BasePaths().at(static_cast<std::size_t>(row)))) canvas.setTextColor(settings_.NoExists);
    canvas.fillBackground(rect);
    canvas.drawLine(rect, lbBases.rowText(row));
    canvas.setTextColor(normal);
}

void TfmTilvar::lbBasesClickCheck() { prSetStatus(); }

void TfmTilvar::prSetStatus() { sbBases.setText(shown_.statusText()); }

}  // namespace tilvar
