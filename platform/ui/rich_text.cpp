/*
 * Keeps the content and look of a rich-text box and notifies after each change, as Text for a
 * document and Style for the look. The setters store first and notify second, with no test for an
 * unchanged value.
 */
#include "platform/ui/rich_text.h"

#include "platform/text.h"

namespace ui {

int leadingLinesLength(std::string_view text, int lines) {
    const std::u32string characters = platform::decodeUtf8(text);
    int length = 0, ended = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const char32_t c = characters[i];
        const bool crlf = c == U'\r' && i + 1 < characters.size() && characters[i + 1] == U'\n';
        if (c == U'\r' || c == U'\n' || c == U'\v') {
            // Returns before this break is counted: "ab\r\ncd" gives 2 for one line, while for two
            // the loop runs out and the whole 6 is returned.
            if (++ended == lines) return length;
            length += crlf ? 2 : 1;
            // Steps over the "\n" of a pair, which would otherwise end a second line.
            i += crlf ? 1 : 0;
            continue;
        }
        length += c > 0xFFFF ? 2 : 1;  // a surrogate pair
    }
    return lines > 0 ? length : 0;
}

void RichText::loadDocument(std::string document) {
    document_ = std::move(document);
    notify(Aspect::Text);
}

void RichText::userSetText(std::string text) {
    // The native box already shows it: only the model follows.
    Peer* own = peer();
    // The peer must go back on after setText, or later changes would miss the native box.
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

}  // namespace ui
