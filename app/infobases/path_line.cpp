/*
 * Shortens a path for display by splitting it into drive, folder part and name, then cutting until
 * the text fits or only the name is left. "C:\a\b\x" goes through "C:\...\b\x", "C:\...\x" and
 * "...\x" to "x".
 */
#include "path_line.h"

#include "platform/text.h"

namespace tilvar {

namespace {

const std::u32string kEllipsisFolder = U"...\\";

// Cuts the first folder of F: "\a\b\" -> "\...\b\", "...\b\" -> "...\".
std::u32string cutFirstFolder(std::u32string folder) {
    if (folder == U"\\") return {};
    std::u32string lead;
    if (folder.front() == U'\\') {
        lead = U"\\";
        folder.erase(0, 1);
    }
    if (!folder.empty() && folder.front() == U'.') folder.erase(0, std::min<std::size_t>(4, folder.size()));
    const auto slash = folder.find(U'\\');
    folder = slash == std::u32string::npos ? std::u32string() : kEllipsisFolder + folder.substr(slash + 1);
    return lead + folder;
}

}  // namespace

std::string shortenPath(const std::string& path, int width,
                        const std::function<int(std::string_view)>& measure) {
    // Cuts are made on code points, so none splits a UTF-8 sequence; a path that already fits is
    // returned as given.
    const std::u32string whole = platform::decodeUtf8(path);
    const auto slash = whole.rfind(U'\\');
    std::u32string folder = slash == std::u32string::npos ? std::u32string() : whole.substr(0, slash + 1);
    const std::u32string name = slash == std::u32string::npos ? whole : whole.substr(slash + 1);
    std::u32string drive;
    if (folder.size() >= 2 && folder[1] == U':') {
        drive = folder.substr(0, 2);
        folder.erase(0, 2);
    }
    std::string text = path;
    // A pass may even lengthen the text, as "\a\" becomes "\...\", but each uses up a folder or
    // the drive, so the loop ends, at worst with a name wider than the width.
    while ((!drive.empty() || !folder.empty()) && measure(text) > width) {
        // Cutting "\...\" further would leave "\", showing the file as if it lay in the drive's
        // root, so the drive and the leading backslash go together.
        if (folder == U"\\...\\") {
            drive.clear();
            folder = kEllipsisFolder;
        } else if (!folder.empty()) {
            folder = cutFirstFolder(std::move(folder));
        } else {
            drive.clear();
        }
        text = platform::encodeUtf8(drive + folder + name);
    }
    return text;
}

}  // namespace tilvar
