#pragma once
#include <functional>

#include "platform/ui/list.h"

namespace ui {

class ComboBox : public ListControl {
public:
    ComboBox(Form& form, Panel* parent, Rect bounds, int rowHeight)
        : ListControl(form, parent, bounds), rowHeight(rowHeight) {}
    void makePeer(PeerFactory& factory) override { factory.make(*this); }
    const int rowHeight;
    // The drop-down closed with this row chosen (possibly the same).
    void userChoose(int row);
    std::function<void()> onCloseUp;
};

}  // namespace ui
