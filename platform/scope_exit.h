#pragma once
#include <utility>

namespace platform {

// Runs a routine when the scope ends, however it ends: the one guard for
// "put this back afterwards".
template <class Routine>
class ScopeExit {
public:
    explicit ScopeExit(Routine routine) : routine_(std::move(routine)) {}
    ~ScopeExit() { routine_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Routine routine_;
};

}  // namespace platform
