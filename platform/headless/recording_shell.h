#pragma once
#include <string>
#include <vector>

#include "platform/shell.h"

namespace platform::headless {

class RecordingShell : public Shell {
public:
    struct Call {
        std::string program, parameters;
    };
    std::vector<Call> calls;
    void openHidden(const std::string& program, const std::string& parameters) override {
        calls.push_back({program, parameters});
    }
};

}  // namespace platform::headless
