/*
 * Keeps the state of forms and controls apart from the native widgets that show it. Setters change
 * the model and then tell the peer, if there is one, which aspect changed. The user... methods go
 * the other way: they bring input into the model and run the program's handlers through
 * Form::dispatch, which reports platform errors and carries out a pending close request. Controls
 * and timers enter themselves in their form and take themselves out when destroyed, so the form
 * has to outlive them.
 */
#include "ui.h"

#include <algorithm>
#include <utility>

#include "error.h"
#include "secret.h"
#include "text.h"

namespace ui {

void drawRow(Canvas& canvas, const Rect& rect, std::string_view text, std::optional<Color> color) {
    canvas.fillBackground(rect);
    // The canvas keeps its text colour between calls, so the old one is put back for whatever is
    // drawn next.
    const Color normal = canvas.textColor();
    if (color) canvas.setTextColor(*color);
    canvas.drawLine(rect, text);
    canvas.setTextColor(normal);
}

// ---- Menu ------------------------------------------------------------------

namespace {

// Searches depth first, a parent before its submenu, and the first match wins. The pointer leads
// into the item vectors and holds only until they change.
MenuItem* findIn(std::vector<MenuItem>& items, const std::function<bool(const MenuItem&)>& match) {
    for (auto& item : items) {
        if (match(item)) return &item;
        if (auto* found = findIn(item.items, match)) return found;
    }
    return nullptr;
}

}  // namespace

MenuItem* Menu::find(int command) {
    return findIn(items, [&](const MenuItem& item) { return item.command == command; });
}

MenuItem* Menu::findShortcut(const KeyEvent& event) {
    // An event without a key would otherwise match items whose own key is 0.
    if (event.key == 0) return nullptr;
    return findIn(items, [&](const MenuItem& item) {
        return item.key == event.key && item.ctrl == event.ctrl && !event.alt && !event.shift &&
               item.enabled;
    });
}

void Menu::setEnabled(int command, bool enabled) {
    if (auto* item = find(command)) {
        item->enabled = enabled;
        if (peer) peer->update(Aspect::Enabled, -1);
    }
}

void Menu::choose(Form& form, const MenuItem* item) {
    if (item && item->enabled && item->onClick) form.dispatch(item->onClick);
}

// ---- Control ---------------------------------------------------------------

Control::Control(Form& form, Panel* parent, Kind kind, Rect bounds, std::string text)
    : form_(form), parent_(parent), kind_(kind), bounds_(bounds), text_(std::move(text)) {
    form_.add(this);
}

// The peer hears Gone while the control is still registered. Form::remove then drops the focus
// without calling onExit, as the control is already being destroyed.
Control::~Control() {
    notify(Aspect::Gone);
    form_.remove(this);
}

bool Control::showing() const {
    for (const Control* c = this; c; c = c->parent_)
        if (!c->visible_) return false;
    return true;
}

void Control::setVisible(bool visible) {
    if (visible_ == visible) return;
    // Set before the focus check, which asks showing(): hiding a panel thus also takes the focus
    // from a control inside it.
    visible_ = visible;
    // A control that disappears gives up the focus it had.
    if (!visible && form_.focused_ && !form_.focused_->showing()) form_.moveFocus(nullptr);
    notify(Aspect::Visible);
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    notify(Aspect::Enabled);
}

void Control::setBounds(const Rect& bounds) {
    bounds_ = bounds;
    notify(Aspect::Place);
}

void Control::setText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    notify(Aspect::Text);
}

void Control::setHint(std::string hint) {
    hint_ = std::move(hint);
    notify(Aspect::Hint);
}

void Control::setFocus() { form_.focus(this); }

bool Control::focused() const { return form_.focused() == this; }

void Control::bringToFront() { notify(Aspect::Front); }

int Control::textWidth(std::string_view text) const {
    if (peer_) {
        // A negative width means no measurement and falls through to the estimate, where "Имя"
        // gives 6 * 3 = 18.
        int width = peer_->measureText(text);
        if (width >= 0) return width;
    }
    // Without a native font: a fixed advance per character.
    return 6 * static_cast<int>(platform::decodeUtf8(text).size());
}

void Control::userClick() { form_.dispatch(onClick); }

void Control::userKey(KeyEvent& event) {
    // The event is captured by reference, so a handler that marks it consumed is seen by the
    // caller.
    if (onKeyDown) form_.dispatch([&] { onKeyDown(event); });
}

void Control::notify(Aspect aspect, int index) const {
    if (peer_) peer_->update(aspect, index);
}

// ---- Simple controls -------------------------------------------------------

void CheckBox::setChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    notify(Aspect::Row, 0);
}

// Unlike setChecked, this sends the peer nothing; onClick already sees the new state.
void CheckBox::userToggle() {
    checked_ = !checked_;
    form().dispatch(onClick);
}

void Edit::userSetText(std::string text) {
    // The native field already shows it: only the model follows.
    Peer* own = peer();
    // While no peer is attached, the notify inside setText reaches nobody, so the text is not
    // echoed into the field being typed in.
    attach(nullptr);
    // Each keystroke brings the whole text anew: the last copy is wiped, not freed as it is.
    if (password) platform::wipe(text_);
    setText(std::move(text));
    attach(own);
}

void Edit::wipe() {
    // The peer is notified twice, first with stars of the same byte length and then with the empty
    // text, so a native copy can be written over before it is emptied.
    std::fill(text_.begin(), text_.end(), '*');
    notify(Aspect::Text);
    platform::wipe(text_);
    notify(Aspect::Text);
}

Panel::Panel(Form& form, Panel* parent, Rect bounds, PanelStyle style, bool startVisible)
    : Control(form, parent, Kind::Panel, bounds), style(style) {
    if (!startVisible) setVisible(false);
}

// ---- Lists -----------------------------------------------------------------

void ListControl::setRows(std::vector<std::string> rows) {
    rows_ = std::move(rows);
    // Keeps the selection where it can: row 5 becomes 2 when three rows remain, -1 stays -1, and
    // an empty list has none.
    current_ = rows_.empty() ? -1 : std::clamp(current_, -1, count() - 1);
    notify(Aspect::Rows);
}

void ListControl::addRow(std::string text) {
    rows_.push_back(std::move(text));
    notify(Aspect::Rows);
}

void ListControl::drawItem(int row, Canvas& canvas, const Rect& rect, bool selected) {
    if (onDrawItem) form().dispatch([&] { onDrawItem(row, canvas, rect, selected); });
}

void ListControl::setCurrent(int row) {
    // A row outside the list selects nothing instead of failing: with three rows, 3 becomes -1.
    if (row < -1 || row >= count()) row = -1;
    current_ = row;
    notify(Aspect::Current);
}

void CheckList::setRows(std::vector<std::string> rows) {
    // The ticks are sized before the base call, because that notifies the peer, which may ask for
    // them at once. Every tick is cleared, even if the same rows come back.
    checks_.assign(rows.size(), 0);
    ListControl::setRows(std::move(rows));
}

void CheckList::addRow(std::string text) {
    checks_.push_back(0);
    ListControl::addRow(std::move(text));
}

void CheckList::setChecked(int row, bool checked) {
    // A row outside the list, negative ones included, throws std::out_of_range here.
    char& tick = checks_.at(row);
    if ((tick != 0) == checked) return;
    tick = checked ? 1 : 0;
    notify(Aspect::Row, row);
}

int CheckList::checkedCount() const {
    // Counting ones is enough because the ticks are only ever written as 0 or 1.
    return static_cast<int>(std::count(checks_.begin(), checks_.end(), 1));
}

void CheckList::userSelect(int row) {
    setCurrent(row);
    form().dispatch(onClick);
}

void CheckList::userToggle(int row) {
    if (row < 0 || row >= count()) return;
    // The selection follows the toggled row before onClickCheck runs, so the handler finds it in
    // current().
    if (row != current()) setCurrent(row);
    setChecked(row, !checked(row));
    form().dispatch(onClickCheck);
}

void ComboBox::userChoose(int row) {
    setCurrent(row);
    form().dispatch(onCloseUp);
}

Grid::Grid(Form& form, Panel* parent, Rect bounds, std::vector<int> columnWidths, int rowHeight)
    : Control(form, parent, Kind::Grid, bounds),
      columnWidths(std::move(columnWidths)),
      rowHeight(rowHeight) {}

void Grid::setRowCount(int rows) {
    // Rows that remain keep their cells; only added rows start blank, with one cell per column
    // width. A negative count empties the grid.
    cells_.resize(static_cast<std::size_t>(std::max(rows, 0)),
                  std::vector<std::string>(columnWidths.size()));
    notify(Aspect::Cells);
}

void Grid::setCell(int row, int column, std::string text) {
    cells_.at(row).at(column) = std::move(text);
    notify(Aspect::Cells, row);
}

void ProgressBar::setPosition(int percent) {
    // Clamped before the comparison, so 100 followed by 150 notifies only once.
    percent = std::clamp(percent, 0, 100);
    if (percent == position_) return;
    position_ = percent;
    notify(Aspect::Current);
}

Timer::Timer(Form& form, int intervalMs) : form_(form), interval_(intervalMs) { form_.timers_.push_back(this); }

Timer::~Timer() {
    if (peer_) peer_->update(Aspect::Gone, -1);
    std::erase(form_.timers_, this);
}

void Timer::setInterval(int intervalMs) {
    if (interval_ == intervalMs) return;
    interval_ = intervalMs;
    if (peer_) peer_->update(Aspect::Style, -1);
}

void Timer::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (peer_) peer_->update(Aspect::Enabled, -1);
}

// Length of the first `lines` lines in UTF-16 units, without the break that ends the last of them.
// For "ab\r\ncd\r\nef" and 2 lines: 2 for "ab", 2 for the break, 2 for "cd", and the second break
// returns 6. A text with fewer breaks counts whole.
int leadingLinesLength(std::string_view text, int lines) {
    const std::u32string characters = platform::decodeUtf8(text);
    int length = 0, ended = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        const bool crlf = c == U'\r' && i + 1 < characters.size() && characters[i + 1] == U'\n';
        if (c == U'\r' || c == U'\n' || c == U'\v') {
            if (++ended == lines) return length;
            length += crlf ? 2 : 1;
            // Steps over the line feed of a CR LF pair, which would otherwise end a second line.
            i += crlf ? 1 : 0;
            continue;
        }
        length += c > 0xFFFF ? 2 : 1;  // a surrogate pair
    }
    // With zero or fewer lines the counter never matches, so the loop runs through and the answer
    // is 0.
    return lines > 0 ? length : 0;
}

void RichText::loadDocument(std::string document) {
    document_ = std::move(document);
    notify(Aspect::Text);
}

void RichText::userSetText(std::string text) {
    // The native box already shows it: only the model follows.
    Peer* own = peer();
    attach(nullptr);
    setText(std::move(text));
    attach(own);
}

void RichText::setBackground(Color color) {
    background_ = color;
    notify(Aspect::Style);
}

void RichText::setTextColor(Color color) {
    textColor_ = color;
    notify(Aspect::Style);
}

void RichText::setCentered(bool centered) {
    centered_ = centered;
    notify(Aspect::Style);
}

void RichText::markLeadingLines(int lines, TextFormat format) {
    leadingMark_ = LeadingMark{lines, format};
    notify(Aspect::Style);
}

// A swatch number is a position in this list, so reordering it changes what swatch() returns and
// userChoose() picks.
const std::vector<Color> ColorBox::kSwatches = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
    0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

void ColorBox::setColor(Color color) {
    color_ = color;
    notify(Aspect::Current);
}

int ColorBox::swatch() const {
    // setColor takes any colour, so one outside the palette has to be expected and gives -1.
    const auto found = std::find(kSwatches.begin(), kSwatches.end(), color_);
    return found == kSwatches.end() ? -1 : static_cast<int>(found - kSwatches.begin());
}

void ColorBox::userChoose(int swatch) {
    if (swatch < 0 || swatch >= static_cast<int>(kSwatches.size())) return;
    color_ = kSwatches[static_cast<std::size_t>(swatch)];
    form().dispatch(onClick);
}

// ---- Form ------------------------------------------------------------------

Form::Form(std::string caption, int clientWidth, int clientHeight, FormStyle style)
    : caption(std::move(caption)),
      clientWidth(clientWidth),
      clientHeight(clientHeight),
      style(style),
      visible_(!style.startHidden) {}

void Form::show() {
    // A closed form cannot be shown again.
    if (visible_ || closed_) return;
    visible_ = true;
    notify(Aspect::Visible);
    userShown();
}

void Form::moveTo(int left, int top) {
    if (left == left_ && top == top_) return;
    left_ = left;
    top_ = top;
    notify(Aspect::Place);
}

Form::~Form() {
    if (peer_) peer_->update(Aspect::Gone, -1);
}

void Form::remove(Control* control) {
    std::erase(controls_, control);
    if (focused_ == control) focused_ = nullptr;
}

void Form::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    notify(Aspect::Enabled);
}

void Form::setBusy(bool busy) {
    if (busy_ == busy) return;
    busy_ = busy;
    notify(Aspect::Style);
}

void Form::moveFocus(Control* control) {
    // The focus is changed before onExit runs, so the handler sees the new state and may move the
    // focus again without being overruled. Focusing the same control again runs nothing.
    Control* const left = std::exchange(focused_, control);
    if (left && left != control && left->onExit) left->onExit();
}

void Form::focus(Control* control) {
    moveFocus(control);
    if (control) control->notify(Aspect::Focus);
}

void Form::userFocusChanged(Control* control) {
    // A report of a focus that focus() has already set ends here, so onExit does not run twice.
    if (control != focused_) dispatch([&] { moveFocus(control); });
}

void Form::close() {
    if (closed_) return;
    // Set before onDestroy, so a handler that calls close() again returns at once.
    closed_ = true;
    if (onDestroy) onDestroy();
    notify(Aspect::Visible);
}

void Form::setBoundary(Loop& loop, Dialogs& dialogs) {
    loop_ = &loop;
    dialogs_ = &dialogs;
}

void Form::dispatch(const std::function<void()>& handler) {
    // Until setBoundary is called, handlers run unguarded and their exceptions reach the caller.
    if (!loop_) {
        if (handler) handler();
        return;
    }
    try {
        if (handler) handler();
    } catch (const platform::PlatformError& error) {
        // The error dialog can itself end in Closing, which the catch clause below would not see,
        // hence the inner try. Exceptions of other types pass through and skip the close check.
        try {
            dialogs_->error(error.what());
        } catch (const Closing&) {
        }
    } catch (const Closing&) {
    }
    // A close request is put off while the loop is waiting; the first dispatch that ends with no
    // wait running carries it out.
    if (loop_->closeRequested() && !loop_->waiting()) close();
}

void Form::userShown() {
    // A call on a hidden form does not use up the single onShow, which can still run once show()
    // makes the form visible.
    if (shown_ || !visible_) return;
    shown_ = true;
    dispatch(onShow);
}

void Form::userCloseRequest() {
    // A handler replaces the default: the form then stays open unless the handler closes it.
    if (onCloseRequest)
        dispatch(onCloseRequest);
    else
        close();
}

void Form::userKey(KeyEvent& event) {
    if (onKeyDown) dispatch([&] { onKeyDown(event); });
    // The handler may have closed the form, after which neither the menu nor the focused control
    // should get the key.
    if (event.consumed || closed_) return;
    if (MenuItem* item = menu.findShortcut(event)) {
        event.consumed = true;
        Menu::choose(*this, item);
        return;
    }
    if (focused_ && focused_->enabled()) focused_->userKey(event);
}

void showModal(Form& form, Form& owner, Loop& loop) {
    owner.setEnabled(false);
    // The destructor enables the owner again even when the wait is left by an exception.
    struct Reenable {
        Form& owner;
        ~Reenable() { owner.setEnabled(true); }
    } reenable{owner};
    loop.waitUntil([&] { return form.closed(); });
}

}  // namespace ui
