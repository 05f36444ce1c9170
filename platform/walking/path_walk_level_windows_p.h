#pragma once
// What an open directory of a walk is on Windows. For the platform's own implementation files:
// the engine and the window see the walk through path_walk.h.
#include <string>
#include <string_view>

#include "platform/system/unique_handle_windows.h"
#include "platform/walking/path_walk.h"

namespace platform {

struct PathWalk::Level {
  std::string name;   // native name in its parent; empty for the drive's root
  std::wstring path;  // its full path in the long form ("\\?\...")
  UniqueHandle held;  // held open without leave to delete: it cannot be renamed or removed
  bool made = false;  // this walk created it: it held nothing of anyone else's then

  // The full long path of the entry name in this directory.
  std::wstring Child(std::wstring_view entryName) const {
    std::wstring child = path;
    if (child.back() != L'\\') child += L'\\';
    child += entryName;
    return child;
  }
};

}  // namespace platform
