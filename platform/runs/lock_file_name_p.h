#pragma once
// The name of the lock file of a target drive, the same on every system. For the platform's own
// implementation files. Re-entrant.
#include <string>

namespace platform {

// A file name that stands for the root alone: letters and digits as they are, every other byte
// as "%" and two hexadecimal digits, so two roots never share a lock.
std::string LockFileName(const std::string& driveRoot);

}  // namespace platform
