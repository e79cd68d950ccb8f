#pragma once
#include <string>

#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/loop.h"
#include "platform/ui/timer.h"

namespace tilvar::updater {

// The small translucent notice that slides up above the taskbar to offer
// the update: its message, a blinking action label and a news label.
class UpdateNotice : public ui::Form {
public:
    static constexpr int kWidth = 250, kHeight = 100;
    static constexpr int kStep = 2;         // pixels per slide tick
    static constexpr int kStepMs = 10;      // time per slide tick
    static constexpr int kBlinkMs = 500;    // the action label's blinking
    static constexpr int kOpacity = 180;    // of 255

    UpdateNotice(std::string message, std::string action);

    ui::Label messageLabel, actionLabel, newsLabel;
    ui::Timer slideTimer, blinkTimer;
    const std::string action;

    // Moves towards `top` one step per tick, processing messages meanwhile;
    // returns there, or as soon as `giveUp` holds.
    void slideTo(int top, ui::Loop& loop, const std::function<bool()>& giveUp);

private:
    int target_ = 0;
    bool lit_ = true;
};

}  // namespace tilvar::updater
