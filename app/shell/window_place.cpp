/*
 * Stores the window's place as separate keys of one section and reads them back as a whole, or not
 * at all.
 */
#include "window_place.h"

#include <charconv>
#include <string>

namespace tilvar {

namespace {

constexpr const char* kSection = "Window";

// The whole text must be a decimal number that fits an int: "120" and "-8" are taken, while
// "12px", "+5", an empty text or an overflowing number counts as missing.
std::optional<int> readNumber(const SettingsValues& values, const char* key) {
    const std::optional<std::string> text = values.readText(kSection, key);
    if (!text) return std::nullopt;
    int number = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), number);
    if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
    return number;
}

}  // namespace

std::optional<ui::Placement> readWindowPlace(const SettingsValues& values) {
    // Left and Top may be negative; only the size has to be positive.
    const auto left = readNumber(values, "Left"), top = readNumber(values, "Top");
    const auto width = readNumber(values, "Width"), height = readNumber(values, "Height");
    // A place half written, or no size at all, is none.
    if (!left || !top || !width || !height || *width <= 0 || *height <= 0) return std::nullopt;
    return ui::Placement{*left, *top, *width, *height, values.readBool(kSection, "Maximized", false)};
}

bool writeWindowPlace(SettingsFile& file, const ui::Placement& place) {
    // The && chain stops at the first refused write, so the keys after it are not attempted.
    return file.write(kSection, "Left", std::to_string(place.left)) &&
           file.write(kSection, "Top", std::to_string(place.top)) &&
           file.write(kSection, "Width", std::to_string(place.width)) &&
           file.write(kSection, "Height", std::to_string(place.height)) &&
           file.write(kSection, "Maximized", place.maximized ? "1" : "0");
}

}  // namespace tilvar
