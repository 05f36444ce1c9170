/*
 * Turns a drive root into one flat file name, byte by byte.
 */
#include <cstdio>

#include "platform/runs/lock_file_name_p.h"

namespace platform {

std::string LockFileName(const std::string& driveRoot) {
  std::string name = "trovasco32-target-";
  for (const char c : driveRoot) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= 'a' && byte <= 'z')) {
      name += c;
    } else {
      // Room for three characters and the closing null: '/' (0x2F) becomes %2F.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      name += escaped;
    }
  }
  return name + ".lock";
}

}  // namespace platform
