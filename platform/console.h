#pragma once
#include <string_view>

namespace platform {

// The standard streams of a console program.
class Console {
public:
    enum class Stream { Output, Error };
    virtual ~Console() = default;
    // Writes UTF-8 text as it stands: wide characters into a console window,
    // the UTF-8 bytes themselves into a file or pipe. Nothing is thrown: a
    // closed stream loses the text, as a console program's would.
    virtual void write(Stream stream, std::string_view utf8) = 0;
};

}  // namespace platform
