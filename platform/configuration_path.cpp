/*
 * Builds a configuration file's path from the environment, else the user's password entry, else
 * the working directory; it creates no directory.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/profile_file.h"

namespace platform {

std::string ConfigurationFilePath(const std::string& fileName) {
  std::string directory;
  // The XDG specification has relative values ignored; an empty one fails this test too.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    directory = config;
  } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    directory = std::string(home) + "/.config";
  } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
    directory = std::string(user->pw_dir) + "/.config";
  } else {
    directory = ".";
  }
  return directory + "/" + fileName;
}

}  // namespace platform
