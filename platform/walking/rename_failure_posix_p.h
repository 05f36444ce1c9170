#pragma once
// How the renames of this folder tell a failure: the system's words for the error. For this
// folder's POSIX files only.
#include <string>
#include <system_error>

namespace platform {

inline bool RenameFailure(std::string& reason, int error) {
  reason = std::make_error_code(static_cast<std::errc>(error)).message();
  return false;
}

}  // namespace platform
