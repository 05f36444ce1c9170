#pragma once
// The paths of a move as each system's implementation takes them. For this folder's files only.
#include <string>
#include <string_view>

namespace platform {

struct MovePaths {
  std::string from;         // without a closing backslash
  std::string to;           // the same
  std::string toDirectory;  // the directory that is to hold to, "g:\" for the drive's root
  bool folder = false;      // from named a folder
};

MovePaths MovePathsOf(std::string_view from, std::string_view to);

}  // namespace platform
