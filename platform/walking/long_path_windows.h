#pragma once
// Native paths in the form that lifts the length limit of MAX_PATH ("\\?\c:\usr\a.txt",
// "\\?\UNC\srv\share\a.txt"). Such a path is taken as it is, so it is built here from the
// drive's root and its names with backslashes only. Re-entrant.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/drives/drive_table.h"

namespace platform {

// A drive's native root in the long form ("c:\", "c:/x/", "\\srv\share" all work).
std::wstring LongRoot(std::string_view nativeRoot);

// The root and the first levels names of native, in the long form.
std::wstring LongPath(const DriveTable::NativePath& native, std::size_t levels);

// The whole of native.
inline std::wstring LongPath(const DriveTable::NativePath& native) {
  return LongPath(native, native.names.size());
}

}  // namespace platform
