#pragma once
// Reading and writing the settings file in the process's working directory.
#include <optional>

#include "app/core/settings_text.h"

// The settings, or nothing when the file is missing, cannot be read, or its first line is
// unusable.
std::optional<Settings> readSettingsFile();
// Creates the file anew; throws IoError at the first step that fails.
void writeSettingsFile(const Settings& settings);
