#pragma once
// Where the program keeps what it remembers between runs that is no setting: the outcome of the
// last batch run of each target, and the volume of the window's last successful mirror onto it.
// Re-entrant.
#include <string>

namespace platform {

// The directory, which may not exist yet: $XDG_STATE_HOME/trovasco32, else
// ~/.local/state/trovasco32; on Windows %LOCALAPPDATA%\Trovasco32.
std::string StateDirectoryPath();

}  // namespace platform
