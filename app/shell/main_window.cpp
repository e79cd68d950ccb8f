/*
 * Runs the main window: the user picks an account, its infobase list is read from its registry
 * hive, and commands work on that list. Commands from menus and keys meet in execute(); those that
 * need an answer show a panel and run the loop until it hides. Marks are held both in shown_ and
 * in the list box, and takeMarks and showMarks copy them one way or the other. Reading a list has
 * a beginning and a finish, so that at start-up a thread can read while the window is made.
 */
#include "main_window.h"

#include <algorithm>
#include <utility>

#include "app/accounts/account_root.h"
#include "app/infobases/path_line.h"
#include "app/infobases/titles_key.h"
#include "app/shell/setup_dialog.h"
#include "app/shell/updater_start.h"
#include "app/shell/window_place.h"
#include "platform/error.h"
#include "platform/ui/edit.h"
#include "platform/scope_exit.h"
#include "app/accounts/profile_holders.h"

namespace tilvar {

namespace {

// The window's smallest client size; what stretches with it grows by the
// difference.
constexpr int kClientWidth = 353;
constexpr int kClientHeight = 264;
// These rectangles fit the smallest client area: 144 + 209 reaches its width of 353, and 245 + 19
// its height of 264. layOut adds the growth to them.
constexpr ui::Rect kAccountSelector{144, 0, 209, 19};
constexpr ui::Rect kInfobaseList{0, 40, 353, 177};
constexpr ui::Rect kPathPanel{0, 228, 353, 17};
constexpr ui::Rect kStatusLine{0, 245, 353, 19};
constexpr ui::Rect kReportPanel{40, 40, 281, 201};

// Accounts whose hive is opened from its file: a user who logs on meanwhile
// gets a temporary profile, so they stand apart.
constexpr ui::Color kHiveFileColor = 0xA00000;  // dark blue
const char* const kAccountSelectorHint = "Список локальных \nпользователей системы";
// Starts with a line break because refreshSelectorHint appends it to the ordinary hint.
const char* const kHiveFileHint =
    "\nРеестр выбранного пользователя открыт из файла его профиля:\n"
    "вошедший сейчас в систему получит временный профиль";

const char* const kInfobaseListHint =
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

// Builds the controls, connects their events and, as the last step, runs start() through dispatch,
// when the panels and handlers it may need are in place.
MainWindow::MainWindow(Services& services)
    : ui::Form("Tilvar", kClientWidth, kClientHeight, ui::FormStyle{.border = 5, .resizable = true, .firstSizeIsSmallest = true}),
      accountSelectorCaption(*this, nullptr, {0, 0, 121, 13}, "Пользователи системы"),
      accountSelector(*this, nullptr, kAccountSelector, 13),
      infobaseListCaption(*this, nullptr, {0, 24, 326, 13}, "Информационные базы доступные  выбранному пользователю:"),
      infobaseList(*this, nullptr, kInfobaseList, 16),
      pathPanel(*this, nullptr, kPathPanel, ui::PanelStyle{false, false}, true),
      pathLine(*this, &pathPanel, {0, 0, kPathPanel.width, kPathPanel.height}, {}, ui::LabelStyle{.verticalCenter = true}),
      statusLine(*this, kStatusLine),
      updaterStart(*this, 1),
      entryPanel(*this, {8, 48, 340, 154}, services.dialogs, services.files),
      reportPanel(*this, kReportPanel, services.clipboard),
      usersPanel(*this, {48, 40, 256, 172}, services.dialogs),
      passwordPrompt(*this),
      connectNotice(*this),
      passwordList(*this, services.protection, services.clipboard),
      services_(services),
      settingsBoxes_(services.dialogs),
      settingsFile_(services.fileStore, settingsBoxes_,
                    platform::replaceExtension(services.files.executablePath(), ".INI")),
      passwords_(services.protection, settingsFile_, settings_),
      hives_(services.registry, services.hiveFiles, services.files),
      folders_(services.files, services.background, [this] { infobaseList.repaint(); }),
      actionContext_{{services.registry, services.textRules}, services.files, services.fileStore, services.dialogs,
                     settings_, settingsFile_, saveListDialog, openListDialog} {
    // Undo records are made only when both stores exist. The context then points into
    // undoRecords_, so that member must not be reset or replaced while actions can run.
    if (services.undoFiles && services.journals) {
        undoRecords_.emplace(*services.undoFiles, *services.journals);
        actionContext_.undoRecords = &*undoRecords_;
    }
    setBoundary(services_.loop, services_.dialogs);
    // The bounds are remembered as they are at the smallest size. layOut moves the panels from
    // these and not from where they stand, so repeated resizing does not add up.
    for (ui::Control* panel : std::initializer_list<ui::Control*>{&entryPanel, &usersPanel, &passwordPrompt,
                                                                   &connectNotice, &passwordList})
        centeredPanels_.push_back({panel, panel->bounds()});
    // Order matters: visibleOverlay returns the first visible panel, so a password prompt raised
    // over the users panel gets Enter and Esc before it. An empty function means that Enter is
    // swallowed and does nothing. connectNotice is left out, so hideOverlays and Esc pass it by.
    overlays_ = {
        {&passwordPrompt, [this] { passwordPrompt.confirm(); }},
        {&usersPanel, [this] { usersPanel.accept(); }},
        {&entryPanel, [this] { entryPanel.accept(); }},
        {&reportPanel, {}},
        {&passwordList, {}},
    };
    accountSelector.setHint(kAccountSelectorHint);
    infobaseList.setHint(kInfobaseListHint);
    infobaseList.popupMenu = &infobaseMenu;
    buildMenus();
    usersPanel.reachable = [this](int account) { return accountReachable(account); };
    // Passing false connects the account without replacing the list on show.
    usersPanel.connect = [this](int account) { connectAccount(std::string(accountSelector.rowText(account)), false); };

    onShow = [this] { shown(); };
    onRealized = [this] { realized(); };
    updaterStart.onTick = [this] {
        // Stopped on its first tick, so the updater is started once for each start of the timer.
        updaterStart.stop();
        dispatch([this] {
            startUpdater(services_.files, services_.shell, platform::folderOf(services_.files.executablePath()),
                         services_.toolkit.windowHandle(*this), settings_.updateAddress);
        });
    };
    onResize = [this](int width, int height) { layOut(width, height); };
    onClick = [this] { hideOverlays(); };
    onKeyDown = [this](ui::KeyEvent& event) { keyDown(event); };
    onCloseRequest = [this] { closeRequest(); };
    onDestroy = [this] { destroyed(); };
    // Each control gets a copy of the form's handler, so onClick must be assigned before this
    // loop.
    for (ui::Control* control : std::initializer_list<ui::Control*>{&accountSelectorCaption, &infobaseListCaption,
                                                                     &accountSelector, &statusLine, &pathPanel, &pathLine})
        control->onClick = onClick;
    accountSelector.onCloseUp = [this] {
        showChosenAccount();
        tellUnreadValues();
    };
    accountSelector.onDrawItem = [this](int row, ui::Canvas& canvas, const ui::Rect& rect, bool) {
        drawAccountRow(row, canvas, rect);
    };
    accountSelector.onKeyDown = [this](ui::KeyEvent& event) { accountSelectorKeyDown(event); };
    infobaseList.onClick = [this] { currentRowChanged(); };
    infobaseList.onClickCheck = [this] {
        // The status text is made from shown_, so the new tick has to be copied there first.
        takeMarks();
        updateStatusLine();
    };
    infobaseList.onDrawItem = [this](int row, ui::Canvas& canvas, const ui::Rect& rect, bool) {
        drawInfobaseRow(row, canvas, rect);
    };
    infobaseList.onKeyDown = [this](ui::KeyEvent& event) { executeKey(Scope::InfobaseList, event); };
    infobaseList.onHover = [this](int row) { refreshListHint(row); };
    usersPanel.accountList.onKeyDown = [this](ui::KeyEvent& event) { executeKey(Scope::UsersPanel, event); };

    dispatch([this] { start(); });
}

MainWindow::~MainWindow() = default;

// ---- Commands ------------------------------------------------------------------

void MainWindow::buildMenus() {
    const auto run = [this](Command command) { execute(command); };
    menu.items = menuItems(Scope::Menu, run);
    infobaseMenu.items = menuItems(Scope::InfobaseList, run);
    usersPanel.contextMenu.items = menuItems(Scope::UsersPanel, run);
}

void MainWindow::execute(Command command) {
    const CommandRow& row = commandRow(command);
    // A menu command hides the overlay panels first, which ends any wait.
    if (row.scope == Scope::Menu) hideOverlays();
    row.handler(*this);
}

void MainWindow::executeKey(Scope scope, ui::KeyEvent& event) {
    if (const std::optional<Command> command = commandForKey(scope, event)) {
        // Marked as consumed before the command runs, because a command may wait in the loop or
        // close the window. A key without a command in this scope is left unconsumed for another
        // handler.
        event.consumed = true;
        execute(*command);
    }
}

void MainWindow::runAction(void (*action)(ActionHost&, const WindowActionContext&)) {
    // working() disables the window and chooseAccounts() stores a pointer to the action's texts.
    // Both are undone here however the run ends, so the window cannot stay disabled and the
    // pointer cannot outlast the run.
    const platform::ScopeExit endOfRun([this] {
        runningAction_ = nullptr;
        setEnabled(true);
        // Keys and clicks that came while the run worked are dropped: an
        // Esc meant to wait would otherwise end the program now.
        services_.loop.discardInput();
    });
    try {
        action(*this, actionContext_);
    } catch (...) {
        // A hive that could not be unloaded is told before the run's error.
        tellHiveMessages();
        throw;
    }
    tellHiveMessages();
}

// ---- Life ----------------------------------------------------------------------

void MainWindow::start() {
    // The user and the domain come first: building the account list needs the domain, and finding
    // how an account is reached needs the user.
    currentUser_ = services_.accounts.currentUserName();
    currentDomain_ = services_.accounts.currentUserDomain();
    // One reading of the settings file serves the settings, the window place and the remembered
    // passwords below.
    const SettingsValues stored = settingsFile_.readAtStartUp();
    settings_ = readSettings(stored);
    if (const std::optional<ui::Placement> place = readWindowPlace(stored)) setPlacement(*place);

    saveListDialog = {settings_.listFolder, settings_.listFileName, "*.ib|*.ib", "ibs"};
    openListDialog = saveListDialog;
    // A name that is not there is Restore's own error to report.
    openListDialog.fileMustExist = false;

    accounts_ = buildAccountList(services_.accounts, services_.registry, services_.textRules, currentDomain_);
    // Done before the default profile is added, so that entry gets no remembered password.
    for (int i = 0; i < accounts_.size(); ++i)
        accounts_.setRememberedPassword(i, passwords_.recall(stored, accounts_.at(i).name));
    hives_.enablePrivileges();
    if (std::optional<AccountEntry> defaultProfile = hives_.defaultProfile()) accounts_.add(std::move(*defaultProfile));
    accountSelector.setRows(accounts_.names());
    const int own = accounts_.find(currentUser_, services_.textRules);
    // With the current user at row 3, row 3 is chosen; if the user is not in the list, row 0; with
    // no accounts at all, -1, which means no choice.
    accountSelector.setCurrent(own >= 0 ? own : (accounts_.size() > 0 ? 0 : -1));

    // The list is read while the window is made, and shown before it is.
    startingUp_ = true;
    beginShowingChosenAccount();
}

void MainWindow::realized() {
    // Both onRealized and shown() come here; the flag lets the first call finish the list and
    // turns the later one away.
    if (!startingUp_) return;
    // The flag stays set while the list is finished, so that takeList puts off its error box and
    // the focus is left alone. It is cleared even when finishing throws.
    const platform::ScopeExit clearFlag([this] { startingUp_ = false; });
    finishShowingChosenAccount();
}

void MainWindow::shown() {
    // A toolkit that tells no realizing shows the list here.
    realized();
    // Kept at the end only when the user moved the window from here.
    shownPlace_ = placement();
    // finishShowingChosenAccount skips the focus at start-up, so it is set here.
    infobaseList.setFocus();
    // Starting a process holds the window a while: the user sees it first.
    updaterStart.start();
    // The first list was read before there was a window to own the box.
    tellUnreadValues();
}

void MainWindow::hideOverlays() {
    for (const auto& overlay : overlays_) overlay.panel->hide();
    // Ends the wait in markMissing; the panels' own waits end because their panels are hidden.
    // With no wait under way the flag has no effect, since markMissing clears it before waiting.
    folderWaitCancelled_ = true;
}

void MainWindow::layOut(int width, int height) {
    // Growth is counted from the smallest size and is never negative. At 453 x 304 it is 100 and
    // 40: the list becomes 453 x 217, the path panel moves down to 268, and the centred panels
    // shift by 50 and 20.
    const int wider = std::max(width, kClientWidth) - kClientWidth;
    const int taller = std::max(height, kClientHeight) - kClientHeight;
    const auto grown = [](ui::Rect rect, int left, int top, int width, int height) {
        return ui::Rect{rect.left + left, rect.top + top, rect.width + width, rect.height + height};
    };
    accountSelector.setBounds(grown(kAccountSelector, 0, 0, wider, 0));
    infobaseList.setBounds(grown(kInfobaseList, 0, 0, wider, taller));
    pathPanel.setBounds(grown(kPathPanel, 0, taller, wider, 0));
    // The path line lies inside pathPanel, so its place is relative to the panel and just its
    // width grows.
    pathLine.setBounds({0, 0, kPathPanel.width + wider, kPathPanel.height});
    statusLine.setBounds(grown(kStatusLine, 0, taller, wider, 0));
    reportPanel.place(grown(kReportPanel, 0, 0, wider, taller));
    // The panels that ask stay their size, in the middle of the list.
    for (const auto& [panel, bounds] : centeredPanels_) panel->setBounds(grown(bounds, wider / 2, taller / 2, 0, 0));
    // Comes last because the path is shortened to the new width of the path line.
    refreshPathLine();
}

const MainWindow::Overlay* MainWindow::visibleOverlay() const {
    for (const auto& overlay : overlays_)
        if (overlay.panel->visible()) return &overlay;
    return nullptr;
}

void MainWindow::keyDown(ui::KeyEvent& event) {
    // In a text field Ctrl+A is the field's own: it selects the text.
    if (auto* field = dynamic_cast<ui::Edit*>(focused());
        field && event.key == 'A' && event.ctrl && !event.alt && !event.shift) {
        event.consumed = true;
        field->selectAll();
        return;
    }
    // Enter ends here either way: without a visible panel it is left unconsumed and is not looked
    // up among the window's commands.
    if (event.key == ui::key::Enter) {
        if (const Overlay* overlay = visibleOverlay()) {
            event.consumed = true;
            if (overlay->onEnter) overlay->onEnter();
        }
        return;
    }
    if (event.key == ui::key::Escape) {
        event.consumed = true;
        // Esc gives up one thing at a time: first the wait for folders, then the front panel, and
        // with neither of them the window itself.
        if (waitingForFolders_)
            folderWaitCancelled_ = true;
        else if (const Overlay* overlay = visibleOverlay())
            overlay->panel->hide();
        else
            close();
    }
    if (!event.consumed) executeKey(Scope::Window, event);
}

void MainWindow::closeRequest() {
    if (services_.loop.waiting()) {
        // The handler that waits unwinds first; the window closes after it.
        services_.loop.requestClose();
        // Hiding the panels makes the wait conditions come true. The waiting handler can then
        // unwind, and RunGuarded closes the window once no wait remains.
        hideOverlays();
    } else {
        close();
    }
}

void MainWindow::destroyed() {
    // Compared with the place noted in shown(), so a window that was not moved leaves the stored
    // place as it was.
    if (placement() && placement() != shownPlace_) writeWindowPlace(settingsFile_, *placement());
    shown_.clear();
    showRows();
    // The window gives up its own lease before unloadAll, so that the shown hive is not still held
    // by it. The messages are told after the unloading, to include what went wrong there.
    shownLease_ = HiveLease();
    hives_.unloadAll();
    stopProfileHolders(services_.processes, holderPids_);
    try {
        tellHiveMessages();
    } catch (const ui::Closing&) {
        // The window is closing anyway; the boxes have been seen.
    }
}

void MainWindow::editSettings() {
    // The dialog works on settings_ itself, so the old colours have to be copied before it opens
    // to be compared afterwards.
    const SettingsColor missingBefore = settings_.missingFolderColor, unreachableBefore = settings_.unreachableColor;
    SetupDialog dialog(settings_, settingsFile_);
    services_.toolkit.realize(dialog, this);
    ui::showModal(dialog, *this, services_.loop);
    // Rows are drawn in the colours of the moment; those already drawn would
    // keep the old ones until something else repaints them.
    if (settings_.missingFolderColor != missingBefore) infobaseList.repaint();
    if (settings_.unreachableColor != unreachableBefore) accountSelector.repaint();
}

void MainWindow::showPasswordList() {
    // Does nothing while another panel is open, so this wait is not nested inside that panel's
    // wait.
    if (visibleOverlay()) return;
    const auto stored = settingsFile_.read().readSection("Passwords");
    if (stored.empty()) return;
    passwordList.fill(stored);
    passwordList.show();
    passwordList.bringToFront();
    // The passwords are removed from the list when the wait ends, including when a close request
    // ends it with an exception.
    const platform::ScopeExit clear([this] { passwordList.clearList(); });
    services_.loop.waitUntil([this] { return !passwordList.visible(); });
}

// ---- Accounts ------------------------------------------------------------------

HiveSource MainWindow::accountSource(int account) {
    // The current user's own account is answered without asking hives_. If that user is not in the
    // list, find gives a negative index that no row matches, and hives_ decides.
    if (account == accounts_.find(currentUser_, services_.textRules)) return HiveSource::Running;
    return hives_.sourceOf(accounts_.at(account), currentUser_);
}

bool MainWindow::accountReachable(int account) { return accountSource(account) != HiveSource::None; }

void MainWindow::refreshSelectorHint() {
    const int chosen = accountSelector.current();
    // The range tests stand before accountSource, which would otherwise index accounts_ with -1
    // when no row is chosen.
    const bool fromFile = chosen >= 0 && chosen < accounts_.size() && accountSource(chosen) == HiveSource::File;
    accountSelector.setHint(std::string(kAccountSelectorHint) + (fromFile ? kHiveFileHint : ""));
}

void MainWindow::tellHiveMessages() {
    for (const std::string& message : hives_.takeMessages()) services_.dialogs.error(message);
}

void MainWindow::showChosenAccount() {
    beginShowingChosenAccount();
    finishShowingChosenAccount();
}

void MainWindow::beginShowingChosenAccount() {
    // Emptied before connecting, because connecting may stop to ask for a password and the former
    // account's rows must not stay on show under the new name.
    shown_.clear();
    showRows();
    const int chosen = accountSelector.current();
    if (chosen >= 0) connectAccount(std::string(accountSelector.rowText(chosen)), true);
}

void MainWindow::finishShowingChosenAccount() {
    // Has to come first: it fills shown_ and the list box, which the steps below read. After a
    // failed read the list is empty, no row is made current, and the path line is blanked.
    takeList();
    refreshSelectorHint();
    tellHiveMessages();
    if (infobaseList.count() > 0) infobaseList.setCurrent(0);
    if (!startingUp_) infobaseList.setFocus();
    currentRowChanged();
    updateStatusLine();
}

void MainWindow::drawAccountRow(int row, ui::Canvas& canvas, const ui::Rect& rect) {
    const HiveSource source = accountSource(row);
    std::optional<ui::Color> color;
    if (source == HiveSource::None)
        color = settings_.unreachableColor;
    else if (source == HiveSource::File)
        color = kHiveFileColor;
    ui::drawRow(canvas, rect, accountSelector.rowText(row), color);
}

void MainWindow::accountSelectorKeyDown(ui::KeyEvent& event) {
    switch (event.key) {
        case ui::key::Left:
        case ui::key::Right:
        case ui::key::Up:
        case ui::key::Down:
            // The arrows move the focus to the list and are consumed, so they do not step through
            // the accounts, where each step could load another hive.
            event.consumed = true;
            infobaseList.setFocus();
            break;
        default:
            break;
    }
}

void MainWindow::connectAccount(const std::string& name, bool showList) {
    const int index = accounts_.find(name, services_.textRules);
    // The password is the last way, for an account reached no other way.
    if (index >= 0 && hives_.sourceOf(accounts_.at(index), currentUser_) == HiveSource::None) {
        WindowPrompts prompts(*this, passwordPrompt, connectNotice, services_.loop, services_.dialogs);
        AccountConnector{ConnectionParts{prompts, services_.registry, services_.processes, services_.files,
                                         &passwords_, holderPids_}}
            .connect(accounts_.at(index), currentUser_, startingUp_);
    }
    // The list is read whether or not the connection succeeded; readList copes with an account
    // that stays out of reach.
    if (showList) readList(name);
}

void MainWindow::readList(const std::string& name) {
    // The list shown before lets go of its hive only once the new one holds
    // its own, so a hive shown again is not unloaded and loaded anew.
    const HiveLease previous = std::move(shownLease_);
    const int index = accounts_.find(name, services_.textRules);
    if (index < 0) return;
    unreadValues_.clear();
    std::optional<ReachedAccount> reached = hives_.reach(accounts_.at(index), currentUser_);
    if (reached) shownLease_ = std::move(reached->lease);
    std::optional<AccountRoot> root;
    if (reached) root = reached->root;
    // An earlier reader has to end first: it writes to listRead_, and assigning to a std::thread
    // that is still joinable terminates the program.
    if (listRead_.reader.joinable()) listRead_.reader.join();
    // root is captured by value because the thread may still be running after this function has
    // returned.
    const auto read = [this, root] {
        try {
            listRead_.read = readTitleTable(services_.registry, services_.textRules, root);
        } catch (...) {
            // An exception that left the thread function would terminate the program, so it is
            // kept here and takeList throws it again on the window's thread.
            listRead_.failure = std::current_exception();
        }
    };
    // At start-up the window is made meanwhile; the registry's reads are
    // safe from any thread.
    if (startingUp_)
        listRead_.reader = std::thread(read);
    else
        read();
}

void MainWindow::takeList() {
    // listRead_ may be touched only after the join, since the reader writes to it without a lock.
    if (listRead_.reader.joinable()) listRead_.reader.join();
    // Leaves an empty listRead_ behind, so a second call finds nothing read and returns without
    // loading old entries.
    ListRead taken = std::exchange(listRead_, {});
    try {
        if (taken.failure) std::rethrow_exception(taken.failure);
    } catch (const platform::PlatformError& error) {
        // The list stays empty, and the switch goes on so that the status
        // line and the path line say so. At start-up the box waits for the
        // window that owns it.
        if (startingUp_)
            unreadValues_ = {error.what()};
        else
            services_.dialogs.error(error.what());
        return;
    }
    // Nothing was read, for instance because the account's name was not found; the list stays as
    // beginShowingChosenAccount emptied it.
    if (!taken.read) return;
    shown_.load(std::move(taken.read->entries));
    showRows();
    // A read can give both entries and errors: the entries are already shown, and the errors wait
    // for tellUnreadValues.
    unreadValues_ = std::move(taken.read->errors);
}

void MainWindow::tellUnreadValues() {
    if (unreadValues_.empty()) return;
    std::string text;
    // The values are taken out before the box opens, so that something running while it is open
    // cannot tell them again. Two errors "a" and "b" become "a\r\nb", with no break at the start.
    for (const auto& error : std::exchange(unreadValues_, {})) text += (text.empty() ? "" : "\r\n") + error;
    services_.dialogs.error(text);
}

// ---- The infobase list ---------------------------------------------------------

void MainWindow::currentRowChanged() {
    hideOverlays();
    refreshPathLine();
}

void MainWindow::refreshPathLine() {
    const int row = infobaseList.current();
    // Covers an empty list and also a row the list box still has but shown_ does not; both blank
    // the line and its hint.
    if (row < 0 || row >= shown_.count()) {
        pathLine.setText({});
        pathLine.setHint({});
        return;
    }
    const std::string path(shown_.paths()[static_cast<std::size_t>(row)]);
    std::string shown = shortenPath(path, pathLine.bounds().width,
                                    [this](std::string_view text) { return pathLine.textWidth(text); });
    // A path cut to fit is shown whole in the tooltip.
    pathLine.setHint(shown == path ? std::string() : path);
    pathLine.setText(std::move(shown));
}

void MainWindow::drawInfobaseRow(int row, ui::Canvas& canvas, const ui::Rect& rect) {
    // Kept for refreshListHint, which has no rectangle of its own to measure a title against.
    rowTextWidth_ = rect.width;
    // folders_ was given a callback that repaints the list, so a row drawn before its folder has
    // answered can be drawn again with the answer.
    const bool missing = !folders_.exists(std::string(shown_.paths().at(static_cast<std::size_t>(row))));
    ui::drawRow(canvas, rect, infobaseList.rowText(row),
                missing ? std::optional<ui::Color>(settings_.missingFolderColor) : std::nullopt);
}

void MainWindow::refreshListHint(int row) {
    // Over a title cut by the list's width, the tooltip shows it whole.
    std::string hint = kInfobaseListHint;
    // Until a row has been drawn the width is 0, and the general hint is used. With a row width of
    // 300, a title of 320 is shown whole and one of 300 is not.
    if (row >= 0 && row < infobaseList.count() && rowTextWidth_ > 0 &&
        infobaseList.textWidth(infobaseList.rowText(row)) > rowTextWidth_)
        hint = std::string(infobaseList.rowText(row));
    if (hint != infobaseList.hint()) infobaseList.setHint(std::move(hint));
}

void MainWindow::markInfobases(Marking marking) {
    // The marks change in the list box first and are then copied to shown_, from which the status
    // line is counted.
    applyMarking(infobaseList, marking);
    takeMarks();
    updateStatusLine();
}

void MainWindow::markCurrent() {
    const int row = infobaseList.current();
    if (row < 0) return;
    applyMarking(infobaseList, Marking::Current);
    takeMarks();
    // The selection moves on, so pressing the key repeatedly works down the list. With five rows,
    // marking row 2 selects row 3, and marking row 4 leaves row 4 selected.
    if (row + 1 < infobaseList.count()) {
        infobaseList.setCurrent(row + 1);
        refreshPathLine();
    }
    updateStatusLine();
}

void MainWindow::markMissing() {
    // Network folders are asked afresh; the window waits for their answers
    // with the wait cursor, and Esc or any command gives up.
    const std::vector<std::string> paths = shown_.paths().strings();
    const int generation = shown_.generation();
    folders_.refresh(paths);
    // When the answers are already there the wait and its busy cursor are skipped.
    if (!folders_.answered(paths)) {
        waitingForFolders_ = true;
        folderWaitCancelled_ = false;
        setBusy(true);
        const platform::ScopeExit endWait([this] {
            waitingForFolders_ = false;
            setBusy(false);
        });
        services_.loop.waitUntil([&] { return folderWaitCancelled_ || folders_.answered(paths); });
        // A changed generation means that another list was loaded during the wait, and the answers
        // for the old paths must not mark its rows.
        if (folderWaitCancelled_ || shown_.generation() != generation) return;
    }
    shown_.markWhere([this](const InfobaseEntry& entry) { return !folders_.exists(entry.path); });
    // Here the marks were set in shown_, so they are copied to the list box, the opposite way from
    // markCurrent.
    showMarks();
    updateStatusLine();
}

void MainWindow::updateStatusLine() { statusLine.setText(shown_.statusText()); }

void MainWindow::showRows() { infobaseList.setRows(shown_.titles()); }

void MainWindow::showMarks() {
    for (int row = 0; row < shown_.count(); ++row) infobaseList.setChecked(row, shown_.isMarked(row));
}

void MainWindow::takeMarks() {
    for (int row = 0; row < shown_.count(); ++row) shown_.setMarked(row, infobaseList.checked(row));
}

// ---- The window's side of the actions ------------------------------------------

std::optional<ReachedAccount> MainWindow::reach(const std::string& account) {
    // A hive the step before could not unload is told before this account.
    tellHiveMessages();
    const int index = accounts_.find(account, services_.textRules);
    if (index < 0) return std::nullopt;
    // With false the account is connected but the window keeps the list it shows. Nothing is
    // returned here on failure; the reach below comes back empty if the account is still out of
    // reach.
    connectAccount(account, false);
    std::optional<ReachedAccount> reached = hives_.reach(accounts_.at(index), currentUser_);
    tellHiveMessages();
    return reached;
}

void MainWindow::working(const std::string& account, int position, int total) {
    // Disabled before processPending, which handles waiting input: a click let through there could
    // start a second command inside this one. runAction enables the window again.
    setEnabled(false);
    // The line reads like "caption: account (2 из 5)". Without a running action the caption and
    // its colon are left out.
    const std::string action = runningAction_ ? std::string(runningAction_->caption) + ": " : std::string();
    statusLine.setText(action + account + " (" + std::to_string(position) + " из " + std::to_string(total) + ")");
    services_.loop.processPending();
}

std::vector<std::string> MainWindow::chooseAccounts(const ActionTexts& action) {
    // Points to the caller's object, which must live until runAction clears the pointer; working()
    // reads its caption.
    runningAction_ = &action;
    usersPanel.unreachableColor = settings_.unreachableColor;
    std::vector<std::string> rows;
    for (int row = 0; row < accountSelector.count(); ++row) rows.emplace_back(accountSelector.rowText(row));
    usersPanel.open(action, rows, accountSelector.current());
    services_.loop.waitUntil([this] { return !usersPanel.visible(); });
    setEnabled(true);
    infobaseList.setFocus();
    // An empty result stands for a cancelled panel.
    if (!usersPanel.accepted()) return {};
    std::vector<std::string> chosen;
    // Ticks are row numbers of the selector; they are turned into names, by which reach() looks
    // the accounts up again.
    for (int account : usersPanel.tickedAccounts()) chosen.emplace_back(accountSelector.rowText(account));
    return chosen;
}

std::optional<InfobaseEntry> MainWindow::askEntry(const std::string& heading,
                                                  const std::optional<InfobaseEntry>& filled) {
    entryPanel.open(heading, filled);
    services_.loop.waitUntil([this] { return !entryPanel.visible(); });
    // With the focus out of the panel, a path left without its backslash has been given one by
    // pathLeft, so typed() below returns the completed path.
    infobaseList.setFocus();
    if (!entryPanel.accepted()) return std::nullopt;
    return entryPanel.typed();
}

void MainWindow::showAgain(const std::vector<std::string>& markedPaths) {
    // A re-read of the action's own: values the user was told of when the
    // list was shown are not told again.
    showChosenAccount();
    if (markedPaths.empty()) return;
    const auto& rules = services_.textRules;
    // Marks are restored by path, because the re-read list may have its rows in other places, and
    // letter case is ignored. A path that is no longer in the list is passed over.
    shown_.markWhere([&](const InfobaseEntry& entry) {
        for (const auto& path : markedPaths)
            if (rules.equalNoCase(path, entry.path)) return true;
        return false;
    });
    showMarks();
    updateStatusLine();
}

void MainWindow::showReport(const ActionTexts& action, const Report& report, const std::string& record) {
    if (!settings_.showReport) return;
    reportPanel.fill(action, report, record);
    // The report has the window to itself: the lists and the menu wait, the
    // rest of the window takes the mouse again for its OK and scroll bars.
    const auto hold = [this](bool held) {
        accountSelector.setEnabled(!held);
        infobaseList.setEnabled(!held);
        for (const CommandRow& row : commandTable())
            if (row.scope == Scope::Menu) menu.setEnabled(static_cast<int>(row.id), !held);
    };
    hold(true);
    // Declared after hold, so it runs while hold still exists, and it gives the controls back also
    // when a close request breaks off the wait.
    const platform::ScopeExit release([&] { hold(false); });
    // Nothing done while the action worked may dismiss the report unseen.
    services_.loop.discardInput();
    // Follows the discarding of input; enabled earlier, the window could take a click made during
    // the work.
    setEnabled(true);
    reportPanel.bringToFront();
    reportPanel.show();
    reportPanel.rows.setFocus();
    services_.loop.waitUntil([this] { return !reportPanel.visible(); });
}

}  // namespace tilvar
