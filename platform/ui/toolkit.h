#pragma once
#include <cstdint>

namespace ui {

class Form;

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

}  // namespace ui
