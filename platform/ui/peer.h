#pragma once
#include <string_view>

namespace ui {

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

class Label;
class Button;
class CheckBox;
class Edit;
class Panel;
class StatusBar;
class CheckList;
class ComboBox;
class Grid;
class RichText;
class ColorBox;
class ProgressBar;

// Makes the native peer of each kind of control: every control asks it for
// its own kind's peer. Tests have none and their controls stay without peers.
class PeerFactory {
public:
    virtual ~PeerFactory() = default;
    virtual void make(Label& label) = 0;
    virtual void make(Button& button) = 0;
    virtual void make(CheckBox& box) = 0;
    virtual void make(Edit& edit) = 0;
    virtual void make(Panel& panel) = 0;
    virtual void make(StatusBar& bar) = 0;
    virtual void make(CheckList& list) = 0;
    virtual void make(ComboBox& combo) = 0;
    virtual void make(Grid& grid) = 0;
    virtual void make(RichText& text) = 0;
    virtual void make(ColorBox& box) = 0;
    virtual void make(ProgressBar& bar) = 0;
};

}  // namespace ui
