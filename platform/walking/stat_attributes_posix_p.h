#pragma once
// The attribute bits and the file entry of what a POSIX system says of one native entry. For
// the platform's own implementation files.
#include <sys/stat.h>

#include <cstdint>

#include "platform/system/dos_time.h"
#include "platform/walking/file_entry.h"

namespace platform {

// Hidden: a dot name. System: whatever leads elsewhere or is no plain file or directory, and a
// directory on another file system than its parent (a mount point), so no scan follows a link
// or leaves its drive's file system.
std::uint32_t AttributesOf(const struct stat& info, const char* name, dev_t parentDevice);

// A drive's root is the drive itself: a directory, never hidden or system.
std::uint32_t RootAttributesOf(const struct stat& info);

// Time, size and attributes of entry from info; times packs the time.
void Fill(FileEntry& entry, const struct stat& info, std::uint32_t attributes,
          DosTimePacker& times);

}  // namespace platform
