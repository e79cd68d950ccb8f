#pragma once
#include <optional>

#include "app/settings/settings_file.h"
#include "platform/ui/form.h"

namespace tilvar {

// Where the main window stood when the program last ended, kept in the
// settings file's section of its own: the outer rectangle it is restored
// to, in screen pixels, and whether it was maximised.
std::optional<ui::Placement> readWindowPlace(const SettingsValues& values);
// False when the file could not take it (the file has told why).
bool writeWindowPlace(SettingsFile& file, const ui::Placement& place);

}  // namespace tilvar
