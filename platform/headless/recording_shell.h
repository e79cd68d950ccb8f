/*
 * Stands in for the shell in tests: a request to open a program or an address starts nothing and
 * is appended to a list, which the test reads back in call order.
 */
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
    struct Opened {
        std::string address;
        bool activate;
    };
    std::vector<Opened> opened;
    void openHidden(const std::string& program, const std::string& parameters) override {
        calls.push_back({program, parameters});
    }
    void openAddress(const std::string& address, bool activate) override { opened.push_back({address, activate}); }
};

}  // namespace platform::headless
