#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/runs/state_directory.h"
#include "platform/settings/profile_file.h"

namespace platform {
namespace {

// A base directory of the user's: the variable when it holds an absolute path (a relative one
// is to be ignored, as the base directory rules say), else the home directory's default below.
std::string BaseDirectory(const char* variable, const char* belowHome) {
  if (const char* value = std::getenv(variable); value && value[0] == '/') return value;
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    return std::string(home) + belowHome;
  }
  // Read once, at the program's start, before any job's thread runs.
  // NOLINTNEXTLINE(concurrency-mt-unsafe)
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
    return std::string(user->pw_dir) + belowHome;
  }
  return ".";
}

}  // namespace

std::string ConfigurationFilePath(const std::string& fileName) {
  return BaseDirectory("XDG_CONFIG_HOME", "/.config") + "/" + fileName;
}

std::string StateDirectoryPath() {
  return BaseDirectory("XDG_STATE_HOME", "/.local/state") + "/trovasco32";
}

}  // namespace platform
