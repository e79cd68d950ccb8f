/*
 * Builds a panel, made invisible at once unless startVisible is set.
 */
#include "platform/ui/panel.h"

namespace ui {

Panel::Panel(Form& form, Panel* parent, Rect bounds, PanelStyle style, bool startVisible)
    : Control(form, parent, bounds), style(style) {
    if (!startVisible) setVisible(false);
}

}  // namespace ui
