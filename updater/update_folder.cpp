/*
 * Picks files by mask and deletes them down a folder tree. deleteFiles() lists a folder and asks
 * matchesMask() about file names without their path; sub-folders are entered whatever they are
 * called. Names and masks are decoded from UTF-8 first, so "?" and sets count whole characters
 * rather than bytes. No state is kept between calls.
 */
#include "updater/update_folder.h"

#include "platform/text.h"

namespace tilvar::updater {

namespace {

// Latin and Cyrillic capitals to small letters: the letters file names here use.
char32_t fold(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= U'\u0410' && c <= U'\u042F') return c + 32;
    // This block lies 80 below its small letters: U+0401 becomes U+0451.
    if (c >= U'\u0400' && c <= U'\u040F') return c + 80;
    return c;
}

// The set "[...]" starting at `at` (just after "["): whether c is in it, and
// where the mask goes on. Nothing when the set is not closed.
struct SetMatch {
    bool matched;
    std::size_t next;
};
// Expects c already folded, since only the mask's side is folded here.
std::optional<SetMatch> matchSet(std::u32string_view mask, std::size_t at, char32_t c) {
    bool matched = false;
    for (std::size_t i = at; i < mask.size(); ++i) {
        // A "]" right after "[" is a member of the set, so "[]a]" takes "]" or "a".
        if (mask[i] == U']' && i > at) return SetMatch{matched, i + 1};
        const char32_t low = fold(mask[i]);
        // A "-" just before the closing "]" makes no range: "[a-]" takes "a" or "-".
        if (i + 2 < mask.size() && mask[i + 1] == U'-' && mask[i + 2] != U']') {
            const char32_t high = fold(mask[i + 2]);
            matched = matched || (c >= low && c <= high);
            i += 2;
        } else {
            matched = matched || c == low;
        }
    }
    return std::nullopt;
}

bool matches(std::u32string_view name, std::u32string_view mask) {
    // Backtracking over the last "*" only: linear enough for file names.
    std::size_t n = 0, m = 0;
    std::size_t starMask = std::u32string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == U'*') {
            starMask = m++;
            starName = n;
            continue;
        }
        if (m < mask.size()) {
            const char32_t c = fold(name[n]);
            if (mask[m] == U'?') {
                ++n, ++m;
                continue;
            }
            if (mask[m] == U'[') {
                if (auto set = matchSet(mask, m + 1, c)) {
                    if (set->matched) {
                        ++n;
                        m = set->next;
                        continue;
                    }
                } else if (c == U'[') {
                    // An unclosed "[" stands for itself.
                    ++n, ++m;
                    continue;
                }
            } else if (fold(mask[m]) == c) {
                ++n, ++m;
                continue;
            }
        }
        // On a mismatch the last "*" takes one more character and the rest of the mask is tried
        // again. With "*.zip" and "a.tar.zip", the try at the first dot fails on "t", and the star
        // grows until it covers "a.tar".
        if (starMask == std::u32string_view::npos) return false;
        m = starMask + 1;
        n = ++starName;
    }
    while (m < mask.size() && mask[m] == U'*') ++m;
    return m == mask.size();
}

std::string inFolder(const std::string& folder, const std::string& name) {
    const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
    return folder + (separated ? "" : "\\") + name;
}

}  // namespace

bool matchesMask(std::string_view name, std::string_view mask) {
    return matches(platform::decodeUtf8(name), platform::decodeUtf8(mask));
}

bool deleteFiles(platform::FileTree& files, const std::string& folder, std::string_view mask, bool recurse) {
    const auto entries = files.list(folder);
    // A folder that cannot be listed counts as having nothing to delete.
    if (!entries) return true;
    for (const auto& entry : *entries) {
        const std::string path = inFolder(folder, entry.name);
        if (entry.folder) {
            // The sub-folder is emptied before its removal is tried.
            if (recurse && (!deleteFiles(files, path, mask, true) || !files.removeFolder(path))) return false;
        } else if (matchesMask(entry.name, mask) && !files.removeFile(path)) {
            return false;
        }
    }
    return true;
}

}  // namespace tilvar::updater
