#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The form library: windows and controls as objects that hold their own
// state. The real program attaches a native peer to each (platform/win32),
// which mirrors that state and feeds user input back through the `user*`
// entry points; tests drive the same entry points with no peer at all.
namespace ui {

using Color = std::uint32_t;  // red in the lowest byte, as COLORREF

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

// Virtual-key codes, the platform's own numbers.
namespace key {
inline constexpr int Tab = 0x09, Enter = 0x0D, Escape = 0x1B, Space = 0x20;
inline constexpr int Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Delete = 0x2E;
inline constexpr int F1 = 0x70, F2 = 0x71, F3 = 0x72, F4 = 0x73, F5 = 0x74, F6 = 0x75,
                     F7 = 0x76, F8 = 0x77;
}  // namespace key

struct KeyEvent {
    int key = 0;
    bool shift = false, ctrl = false, alt = false;
    bool consumed = false;  // a consumed key never reaches the control
};

// What a peer must bring in line with its widget.
enum class Aspect {
    Visible, Enabled, Text, Hint, Focus, Front, Repaint,
    Rows,     // the whole row set changed
    Row,      // one row's text or tick changed (index given)
    Current,  // the current row changed
    Cells,    // grid contents changed
    Style,    // colour or other look
    Place,    // the bounds changed
    Gone,     // the widget is being destroyed: the peer lets go of it
};

class Peer {
public:
    virtual ~Peer() = default;
    virtual void update(Aspect aspect, int index) = 0;
    // Width of a text in the control's font, in logical pixels; < 0 when the
    // peer cannot measure.
    virtual int measureText(std::string_view /*text*/) { return -1; }
};

// Owner drawing of one row: what the row gets, tested without pixels.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual Color textColor() const = 0;
    virtual void setTextColor(Color color) = 0;
    // Fills the rectangle with the background the control set for the row.
    virtual void fillBackground(const Rect& rect) = 0;
    // One line at the top left of the rectangle, cut at its right edge.
    virtual void drawLine(const Rect& rect, std::string_view text) = 0;
};

// An owner-drawn row as the lists draw it: the row's background, then its
// text, in `color` when given and in the list's own colour otherwise.
void drawRow(Canvas& canvas, const Rect& rect, std::string_view text, std::optional<Color> color = std::nullopt);

struct MenuItem {
    int command = 0;       // the program's command id, 0 for none
    std::string caption;   // "Сохранение"; "-" for a separator
    std::string shortcut;  // shown beside the caption, "Ctrl+S"
    int key = 0;           // the shortcut's key, 0 for none
    bool ctrl = false;
    bool enabled = true;
    std::function<void()> onClick;
    std::vector<MenuItem> items;  // a submenu
};

class Form;

class Menu {
public:
    std::vector<MenuItem> items;
    MenuItem* find(int command);
    // The enabled item whose shortcut the key is, or null.
    MenuItem* findShortcut(const KeyEvent& event);
    void setEnabled(int command, bool enabled);
    // Runs an enabled item's handler as the form's event (null does nothing).
    static void choose(Form& form, const MenuItem* item);
    Peer* peer = nullptr;
};
class Panel;
class Loop;
class Dialogs;

enum class Kind { Label, Button, CheckBox, Edit, Panel, CheckList, ComboBox, StatusBar, Grid, RichText, ColorBox,
                  ProgressBar };

class Control {
    friend class Form;  // focus changes reach the peer through notify
    friend class Edit;  // wipes its text where it lies
public:
    Control(Form& form, Panel* parent, Kind kind, Rect bounds, std::string text = {});
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Form& form() const { return form_; }
    Panel* parent() const { return parent_; }
    Kind kind() const { return kind_; }
    const Rect& bounds() const { return bounds_; }
    // Moves the control within its parent (a window that follows its size).
    void setBounds(const Rect& bounds);

    bool visible() const { return visible_; }
    // Visible and every panel above it visible.
    bool showing() const;
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    const std::string& text() const { return text_; }
    void setText(std::string text);
    // Tooltip, its lines joined by '\n'.
    const std::string& hint() const { return hint_; }
    void setHint(std::string hint);
    Menu* popupMenu = nullptr;

    void setFocus();
    bool focused() const;
    void bringToFront();
    void repaint() { notify(Aspect::Repaint); }

    // Width of a text in this control's font.
    int textWidth(std::string_view text) const;

    std::function<void()> onClick;
    std::function<void(KeyEvent&)> onKeyDown;
    // The keyboard focus left the control: to another control, or because
    // the control (or a panel above it) was hidden.
    std::function<void()> onExit;

    // Input from the user (native peer or test).
    void userClick();
    void userKey(KeyEvent& event);

    void attach(Peer* peer) { peer_ = peer; }
    Peer* peer() const { return peer_; }

protected:
    void notify(Aspect aspect, int index = -1) const;

private:
    Form& form_;
    Panel* parent_;
    Kind kind_;
    Rect bounds_;
    std::string text_, hint_;
    bool visible_ = true, enabled_ = true;
    Peer* peer_ = nullptr;
};

struct LabelStyle {
    bool centered = false, wordWrap = false, bold = false, verticalCenter = false;
    bool shadowed = false;  // window-background text with a button-text shadow
    bool raised = false;    // framed like a raised button
    bool recessed = false;  // sunk into the surface: shadow-coloured text over a highlight
    bool link = false;      // underlined, with the hand pointer over it
    std::string fontFace{}; // empty for the form's own font
    int fontPixels = 0;     // character height in logical pixels; 0 for the form's
};

class Label : public Control {
public:
    Label(Form& form, Panel* parent, Rect bounds, std::string text = {}, LabelStyle style = {})
        : Control(form, parent, Kind::Label, bounds, std::move(text)), style(style) {}
    LabelStyle style;
};

class Button : public Control {
public:
    Button(Form& form, Panel* parent, Rect bounds, std::string text)
        : Control(form, parent, Kind::Button, bounds, std::move(text)) {}
};

class CheckBox : public Control {
public:
    CheckBox(Form& form, Panel* parent, Rect bounds, std::string text)
        : Control(form, parent, Kind::CheckBox, bounds, std::move(text)) {}
    bool checked() const { return checked_; }
    void setChecked(bool checked);
    void userToggle();

private:
    bool checked_ = false;
};

class Edit : public Control {
public:
    Edit(Form& form, Panel* parent, Rect bounds, bool password = false)
        : Control(form, parent, Kind::Edit, bounds), password(password) {}
    const bool password;
    // The native side reports typed text through this; no event follows.
    void userSetText(std::string text);
    // Empties the field so that a password does not linger: the text is
    // overwritten in place, in the native field too, before it goes.
    void wipe();
};

// A linear colour gradient across a rectangle, from its lower left corner
// to its upper right one.
struct Gradient {
    Color lowerLeft = 0, upperRight = 0;
};

struct PanelStyle {
    bool border = true;
    bool desktopBackground = false;
    // Drawn instead of a plain background; labels on it let it show through.
    std::optional<Gradient> gradient{};
};

// An overlay panel or a plain container; hidden panels hide their children.
class Panel : public Control {
public:
    Panel(Form& form, Panel* parent, Rect bounds, PanelStyle style = {}, bool startVisible = false);
    PanelStyle style;
};

class StatusBar : public Control {
public:
    StatusBar(Form& form, Rect bounds) : Control(form, nullptr, Kind::StatusBar, bounds) {}
};

// A list whose rows are kept as texts in the native control as well, so
// screen readers and automation can read them.
class ListControl : public Control {
public:
    using Control::Control;

    int count() const { return static_cast<int>(rows_.size()); }
    const std::string& rowText(int row) const { return rows_.at(row); }
    void setRows(std::vector<std::string> rows);
    void clear() { setRows({}); }
    void addRow(std::string text);
    // -1 when there is no current row.
    int current() const { return current_; }
    void setCurrent(int row);
    std::function<void(int row, Canvas&, const Rect&, bool selected)> onDrawItem;
    // Paints one row through the owner's handler, as the form's event.
    void drawItem(int row, Canvas& canvas, const Rect& rect, bool selected);

protected:
    std::vector<std::string> rows_;
    int current_ = -1;
};

// A list with a tick box on every row.
class CheckList : public ListControl {
public:
    CheckList(Form& form, Panel* parent, Rect bounds, int rowHeight)
        : ListControl(form, parent, Kind::CheckList, bounds), rowHeight(rowHeight) {}
    const int rowHeight;

    bool checked(int row) const { return checks_.at(row) != 0; }
    void setChecked(int row, bool checked);
    void setRows(std::vector<std::string> rows);
    void clear() { setRows({}); }
    void addRow(std::string text);
    int checkedCount() const;

    // The user moved the cursor (mouse or cursor keys): onClick follows.
    void userSelect(int row);
    // The user clicked a tick box or pressed Space: the row becomes the
    // current one before onClickCheck runs, as a click selects the row.
    void userToggle(int row);
    std::function<void()> onClickCheck;

private:
    std::vector<char> checks_;
};

class ComboBox : public ListControl {
public:
    ComboBox(Form& form, Panel* parent, Rect bounds, int rowHeight)
        : ListControl(form, parent, Kind::ComboBox, bounds), rowHeight(rowHeight) {}
    const int rowHeight;
    // The drop-down closed with this row chosen (possibly the same).
    void userChoose(int row);
    std::function<void()> onCloseUp;
};

class Grid : public Control {
public:
    Grid(Form& form, Panel* parent, Rect bounds, std::vector<int> columnWidths, int rowHeight);
    const std::vector<int> columnWidths;
    const int rowHeight;
    int rowCount() const { return static_cast<int>(cells_.size()); }
    void setRowCount(int rows);
    const std::string& cell(int row, int column) const { return cells_.at(row).at(column); }
    void setCell(int row, int column, std::string text);

private:
    std::vector<std::vector<std::string>> cells_;
};

struct RichTextStyle {
    bool border = true;
    std::string fontFace{};  // empty for the fixed-pitch font
    int fontPoints = 8;
    // A page to read, not to edit: the arrow pointer and never a text caret.
    bool viewer = false;
};

// Character formatting of a stretch of rich text.
struct TextFormat {
    Color color = 0;
    bool bold = false;
    int points = 0;
};

// The length, in the UTF-16 units a rich-text box counts, of the first
// `lines` lines of a text without the line break after the last of them: the
// whole text when it has fewer lines. "\r", "\n", "\v" and "\r\n" each
// end a line.
int leadingLinesLength(std::string_view text, int lines);

class RichText : public Control {
public:
    RichText(Form& form, Panel* parent, Rect bounds, RichTextStyle style = {})
        : Control(form, parent, Kind::RichText, bounds), style(style) {}
    const RichTextStyle style;
    // Selects the whole text, as the user would before copying it.
    void selectAll() { notify(Aspect::Current); }

    // A rich-text (RTF) document shown in place of the plain text; the
    // native box reports the plain text it made of it through userSetText.
    const std::string& document() const { return document_; }
    void loadDocument(std::string document);
    void userSetText(std::string text);

    // The look, applied in this order over whatever the text says itself.
    std::optional<Color> background() const { return background_; }
    void setBackground(Color color);
    std::optional<Color> textColor() const { return textColor_; }
    void setTextColor(Color color);  // of the whole text
    bool centered() const { return centered_; }
    void setCentered(bool centered);
    // The first lines of the text, as a heading (leadingLinesLength).
    struct LeadingMark {
        int lines = 0;
        TextFormat format;
    };
    const std::optional<LeadingMark>& leadingMark() const { return leadingMark_; }
    void markLeadingLines(int lines, TextFormat format);

private:
    std::string document_;
    std::optional<Color> background_, textColor_;
    bool centered_ = false;
    std::optional<LeadingMark> leadingMark_;
};

// A drop-down of the sixteen colours of the Windows 16-colour palette, shown
// as swatches without names. A colour that is none of them is kept as it is
// (no swatch selected) until the user picks one.
class ColorBox : public Control {
public:
    static const std::vector<Color> kSwatches;  // black, maroon, ... white
    ColorBox(Form& form, Panel* parent, Rect bounds)
        : Control(form, parent, Kind::ColorBox, bounds) {}
    Color color() const { return color_; }
    void setColor(Color color);
    // Index into kSwatches, or -1 when the colour is none of them.
    int swatch() const;
    void userChoose(int swatch);

private:
    Color color_ = 0;
};

// A bar that shows a percentage, 0 to 100.
class ProgressBar : public Control {
public:
    ProgressBar(Form& form, Panel* parent, Rect bounds) : Control(form, parent, Kind::ProgressBar, bounds) {}
    int position() const { return position_; }
    void setPosition(int percent);

private:
    int position_ = 0;
};

// A repeating tick on the window's thread while it is enabled; it belongs
// to a form and ticks only once that form is realized.
class Timer {
public:
    Timer(Form& form, int intervalMs);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    int interval() const { return interval_; }
    void setInterval(int intervalMs);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    void start() { setEnabled(true); }
    void stop() { setEnabled(false); }
    std::function<void()> onTick;

    // The interval has passed (native timer or test).
    void userTick() { if (enabled_ && onTick) onTick(); }

    void attach(Peer* peer) { peer_ = peer; }
    Peer* peer() const { return peer_; }

private:
    Form& form_;
    int interval_;
    bool enabled_ = false;
    Peer* peer_ = nullptr;
};

struct FormStyle {
    bool dialog = false;    // modal dialog: only a close box
    int border = 5;         // logical pixels around the contents
    bool toolWindow = false;   // the small caption of a tool window
    bool startHidden = false;  // realized without being shown; show() shows it
    // A borderless, always-on-top window that never takes the focus, placed
    // by moveTo; opacity 255 is opaque.
    bool notice = false;
    int opacity = 255;
    bool resizable = false; // a sizing frame and a maximise box; onResize follows
};

class Form {
public:
    Form(std::string caption, int clientWidth, int clientHeight, FormStyle style = {});
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const std::string caption;
    const int clientWidth, clientHeight;
    const FormStyle style;
    Menu menu;
    // Controls in creation order (also the tab and painting order).
    const std::vector<Control*>& controls() const { return controls_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    Control* focused() const { return focused_; }
    void focus(Control* control);
    // The wait cursor over the window while a routine waits for answers.
    bool busy() const { return busy_; }
    void setBusy(bool busy);

    // Ends the window: the peer destroys it; onDestroy runs once.
    void close();
    bool closed() const { return closed_; }

    // Whether the window is on the screen (false until shown for startHidden).
    bool visible() const { return visible_; }
    void show();
    // Raises a shown window above the others and gives it the activation.
    void bringToFront() { notify(Aspect::Front); }
    // Top left corner of a notice in screen pixels.
    void moveTo(int left, int top);
    int left() const { return left_; }
    int top() const { return top_; }
    const std::vector<Timer*>& timers() const { return timers_; }

    // Key preview: every key reaches this before the focused control.
    std::function<void(KeyEvent&)> onKeyDown;
    std::function<void()> onClick, onShow, onDestroy;
    // The title bar's close box or a posted close request; with no handler
    // the form closes.
    std::function<void()> onCloseRequest;
    // A resizable form's new client size, in logical pixels inside the border.
    std::function<void(int width, int height)> onResize;

    // Input from the user or the native side.
    void userKey(KeyEvent& event);   // preview, menu shortcuts, then the focused control
    void userClick() { dispatch(onClick); }
    void userShown();
    void userResized(int width, int height) {
        if (onResize) dispatch([&] { onResize(width, height); });
    }
    void userCloseRequest();
    void userFocusChanged(Control* control);

    // Every event handler of the form and its controls runs through this.
    // With a boundary set, a PlatformError ends the handler with the error
    // box, a close request that came during a wait unwinds it (Closing), and
    // the form closes once nothing waits any more; without one, failures
    // pass to the caller.
    void dispatch(const std::function<void()>& handler);
    void setBoundary(Loop& loop, Dialogs& dialogs);

    void attach(Peer* peer) { peer_ = peer; }
    Peer* peer() const { return peer_; }

private:
    friend class Control;
    friend class Timer;
    void add(Control* control) { controls_.push_back(control); }
    void remove(Control* control);
    void notify(Aspect aspect) const { if (peer_) peer_->update(aspect, -1); }
    // The focus moves; the control that had it is told it left.
    void moveFocus(Control* control);

    std::vector<Control*> controls_;
    std::vector<Timer*> timers_;
    Control* focused_ = nullptr;
    bool enabled_ = true, closed_ = false, shown_ = false, busy_ = false;
    bool visible_;
    int left_ = 0, top_ = 0;
    Peer* peer_ = nullptr;
    Loop* loop_ = nullptr;
    Dialogs* dialogs_ = nullptr;
};

// Thrown out of a wait when the program has been asked to close while a
// handler waited; it unwinds the handler, which is then abandoned.
struct Closing {};

// The one way to wait: a nested message loop in the program, the script's
// next steps in tests.
class Loop {
public:
    virtual ~Loop() = default;
    // Returns when `done` holds; throws Closing when a close request came.
    virtual void waitUntil(const std::function<bool()>& done) = 0;
    // Lets pending painting happen once (before a blocking call).
    virtual void processPending() = 0;

    // True while some handler waits (in a panel wait or a modal box).
    bool waiting() const { return depth_ > 0; }
    // A close request that came during a wait: every wait ends with Closing
    // and the window closes once the outermost handler has unwound.
    void requestClose() { closeRequested_ = true; }
    bool closeRequested() const { return closeRequested_; }

protected:
    // Held for the time of one wait.
    class Depth {
    public:
        explicit Depth(Loop& loop) : loop_(loop) { ++loop_.depth_; }
        ~Depth() { --loop_.depth_; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;

    private:
        Loop& loop_;
    };
    void throwIfClosing() const { if (closeRequested_) throw Closing{}; }

private:
    int depth_ = 0;
    bool closeRequested_ = false;
};

// State of the save and open dialogs, kept for the whole run.
struct FileDialogState {
    std::string initialDir;
    std::string fileName;
    std::string filter;      // "*.ib|*.ib"
    std::string defaultExt;  // without the dot
    bool fileMustExist = true;  // open dialogs: refuse a name typed that names no file
};

// Boxes and common dialogs, all captioned with the application's title.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void message(const std::string& text) = 0;   // OK only
    virtual bool question(const std::string& text) = 0;  // Yes / No; true for Yes
    virtual void error(const std::string& text) = 0;     // the platform's error box
    // The chosen file's full path, or empty when cancelled; the state keeps
    // the last chosen name.
    virtual std::string saveFile(FileDialogState& state) = 0;
    virtual std::string openFile(FileDialogState& state) = 0;
    // The system's folder browser over the computer's drives, file-system
    // folders only, with the prompt above the tree; it starts at `start`,
    // or at the root of the current drive when that is empty. The chosen
    // folder without a trailing backslash unless it is a drive's root
    // ("C:\Bases", "D:\"), or empty when cancelled.
    virtual std::string chooseFolder(const std::string& prompt, const std::string& start) = 0;
};

// Makes the native windows of a form (nothing in tests).
class Toolkit {
public:
    virtual ~Toolkit() = default;
    // The form gets its peers and is shown (its onShow runs); `owner` is
    // the window it belongs to, or null.
    virtual void realize(Form& form, Form* owner) = 0;
    // The form's native window handle as a number (what another process
    // needs to post it a close request).
    virtual std::uint64_t windowHandle(const Form& form) const = 0;
};

// Shows a realized form modally: the owner is disabled until it closes.
void showModal(Form& form, Form& owner, Loop& loop);

}  // namespace ui
