#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/http.h"

namespace platform::headless {

// Answers by address; an address with no answer fails as a 404 would.
class ScriptedHttp : public Http {
public:
    struct Answer {
        std::string body;
        bool success = true;        // a success status; false for an error or redirect
        bool announceLength = true;
        int blocks = 4;             // the body arrives in this many pieces
        // Runs after the first piece, as the user might act meanwhile.
        std::function<void()> duringBody = {};
    };
    std::map<std::string, Answer> answers;
    std::vector<std::string> requested;  // every address asked for, in order

    std::unique_ptr<HttpTransfer> transfer() override;
};

}  // namespace platform::headless
