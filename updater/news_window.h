#pragma once
#include <memory>

#include "platform/ui/form.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/toolkit.h"
#include "updater/update_steps.h"

namespace tilvar::updater {

// The news lines of the offered version, centred in a read-only text that
// fills the window. Esc closes it, and a closed one is gone for good.
class NewsWindow : public ui::Form {
public:
    static constexpr int kWidth = 485, kHeight = 285;
    static constexpr const char* kNoNews = "Информация о новой версии отсутствует";

    explicit NewsWindow(const UpdateTarget& target);

    ui::RichText newsText;
};

// Opens the news window on demand; the next request after it was closed
// makes a new one.
class NewsWindows : public NewsDisplay {
public:
    explicit NewsWindows(ui::Toolkit& toolkit) : toolkit_(toolkit) {}

    void open(const UpdateTarget& target, ui::Form& owner) override;
    bool visible() const override;
    void close() override;

    // The window while it is open.
    NewsWindow* window() const { return window_ && !window_->closed() ? window_.get() : nullptr; }

private:
    ui::Toolkit& toolkit_;
    std::unique_ptr<NewsWindow> window_;
};

}  // namespace tilvar::updater
