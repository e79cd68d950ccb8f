#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/color.h"
#include "platform/ui/control.h"

namespace ui {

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
        : Control(form, parent, bounds), style(style) {}
    void makePeer(PeerFactory& factory) override { factory.make(*this); }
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

}  // namespace ui
