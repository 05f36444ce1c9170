#pragma once
// The file entry of what a directory search of the system says of one entry. For the platform's
// own implementation files.
#include <windows.h>

#include <cstdint>

#include "platform/walking/file_entry.h"

namespace platform {

// The system's own read-only, hidden, system, directory and archive bits; a reparse point (a
// junction, a symbolic link) carries the system bit too, so no scan follows it off the drive.
std::uint32_t AttributesOf(const WIN32_FIND_DATAW& found);

// Time, size and attributes of entry, and its name in UTF-8; false when the name holds UTF-16
// that UTF-8 cannot carry (a lone surrogate): its row would name another file.
bool Fill(FileEntry& entry, const WIN32_FIND_DATAW& found);

}  // namespace platform
