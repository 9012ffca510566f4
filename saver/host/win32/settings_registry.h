// reefview's settings under HKEY_CURRENT_USER\Software\Tidelane\Reefview3.
#pragma once
#include "saver/host/command_line.h"

namespace reefview {

// Reads the settings; values that are missing (or not REG_DWORD) take their defaults and are
// written back, so the key always holds every setting after a start.
SaverSettings LoadSettings();
// Writes every setting. False if the key could not be opened or a value not written.
bool SaveSettings(const SaverSettings& settings);

}  // namespace reefview
