/*
 * Writes the name into a two-line message, raises and shows the panel, then lets the loop paint it
 * before the caller goes on to blocking work.
 */
#include "connect_notice.h"

namespace tilvar {

ConnectNotice::ConnectNotice(ui::Form& form)
    : ui::Panel(form, nullptr, {48, 112, 265, 41}, ui::PanelStyle{.border = true, .desktopBackground = true}),
      message(form, this, {5, 5, 253, 29}, {}, ui::LabelStyle{.centered = true, .shadowed = true}) {}

void ConnectNotice::showFor(const std::string& name, ui::Loop& loop) {
    message.setText("Пользователь \"" + name + "\"\r\nИдет подключние - ждите ...");
    bringToFront();
    show();
    loop.processPending();
}

}  // namespace tilvar
