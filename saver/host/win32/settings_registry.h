// reefview's settings under HKEY_CURRENT_USER\Software\Tidelane\Reefview3.
#pragma once
#include "saver/host/command_line.h"

namespace reefview {

// Reads the settings with read access only; a value that is missing, not a REG_DWORD or
// cannot be read gives its default. Nothing is written.
SaverSettings LoadSettings();
// Writes every setting that is missing or held as a REG_DWORD; any other value is left as the
// user keeps it. False if the key could not be opened or a value not written.
bool SaveSettings(const SaverSettings& settings);

}  // namespace reefview
