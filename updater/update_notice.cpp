/*
 * Lays out the update notice and moves it with two timers. slideTo() sets the goal and starts
 * slideTimer, whose ticks move the form and stop the timer on arrival, which in turn ends the wait
 * in slideTo(). The blinking starts only when the owner starts blinkTimer, and the owner also
 * supplies the labels' click handlers.
 */
#include "updater/update_notice.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace tilvar::updater {

namespace {

// Times New Roman, 10 points bold, in recessed letters.
ui::LabelStyle textStyle() {
    ui::LabelStyle style;
    style.centered = style.verticalCenter = style.bold = style.recessed = true;
    style.fontFace = "Times New Roman";
    // 10 points at 96 dots per inch: 10 * 96 / 72 = 13.3.
    style.fontPixels = 13;
    return style;
}

ui::LabelStyle messageStyle() {
    ui::LabelStyle style = textStyle();
    style.wordWrap = true;
    return style;
}

ui::LabelStyle actionStyle() {
    ui::LabelStyle style = textStyle();
    style.raised = true;
    return style;
}

ui::FormStyle noticeStyle() {
    ui::FormStyle style;
    style.notice = true;
    style.startHidden = true;  // shown once placed
    style.opacity = UpdateNotice::kOpacity;
    style.border = 0;
    return style;
}

}  // namespace

UpdateNotice::UpdateNotice(std::string message, std::string actionCaption)
    : ui::Form("Tovrik", kWidth, kHeight, noticeStyle()),
      messageLabel(*this, nullptr, {10, 5, 230, 60}, std::move(message), messageStyle()),
      actionLabel(*this, nullptr, {30, 65, 90, 30}, actionCaption, actionStyle()),
      newsLabel(*this, nullptr, {130, 65, 90, 30}, "Что нового?", actionStyle()),
      slideTimer(*this, kStepMs),
      blinkTimer(*this, kBlinkMs),
      action(std::move(actionCaption)) {
    // Blinking leaves the frame in place and lets the caption come and go.
    blinkTimer.onTick = [this] {
        lit_ = !lit_;
        actionLabel.setText(lit_ ? action : std::string());
    };
    slideTimer.onTick = [this] {
        // The last step is cut to the distance left: 25 pixels take twelve steps of 2 and one of
        // 1. A full step would jump over the goal and back without ever meeting it.
        const int step = std::min(kStep, std::abs(target_ - top()));
        moveTo(left(), top() + (target_ > top() ? step : -step));
        if (top() == target_) slideTimer.stop();
    };
}

void UpdateNotice::slideTo(int top, ui::Loop& loop, const std::function<bool()>& giveUp) {
    target_ = top;
    if (this->top() == target_) return;
    slideTimer.start();
    loop.waitUntil([&] { return !slideTimer.enabled() || giveUp(); });
    // When giveUp ended the wait, the timer is still running and would go on moving the notice.
    slideTimer.stop();
}

}  // namespace tilvar::updater
