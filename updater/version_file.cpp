/*
 * Splits a version file's bytes into converted lines, and parses and compares version numbers as
 * separate steps. readVersionFile accepts any first line, so a caller learns whether it is a
 * usable version only from parseVersion, whose result isNewer can compare.
 */
#include "updater/version_file.h"

#include "platform/text.h"

namespace tilvar::updater {

namespace {

constexpr int kLargestPart = 2147483647;

std::optional<int> parsePart(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    // An empty or all-blank part is rejected here, so "5." is no version.
    if (at == text.size()) return std::nullopt;
    int value = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c < '0' || c > '9') return std::nullopt;
        // A number too large for an integer is no number.
        if (value > (kLargestPart - (c - '0')) / 10) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

VersionFile readVersionFile(std::string_view bytes) {
    VersionFile file;
    bool first = true;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // Without the npos case, end + 1 would wrap to 0 and the loop would never end. A final LF
        // adds no empty news line, but blank lines in between are kept.
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string text = platform::fromCp1251(line);
        if (first) file.version = std::move(text);
        else file.news.push_back(std::move(text));
        first = false;
    }
    return file;
}

std::optional<platform::ProductVersion> parseVersion(std::string_view line) {
    const std::size_t dot = line.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const auto major = parsePart(line.substr(0, dot));
    // Splitting at the first dot leaves "2.3" as the minor part of "1.2.3", which parsePart
    // rejects.
    const auto minor = parsePart(line.substr(dot + 1));
    if (!major || !minor) return std::nullopt;
    return platform::ProductVersion{*major, *minor};
}

bool isNewer(const platform::ProductVersion& offered, const platform::ProductVersion& installed) {
    if (offered.major != installed.major) return offered.major > installed.major;
    return offered.minor > installed.minor;
}

}  // namespace tilvar::updater
