#pragma once
// The last steps of every copy, file or link, made at once or waiting for the run's sync: one
// order, so that no copy shows as complete before it is. For the platform's own implementation
// files only.
#include <sys/stat.h>

#include <ctime>
#include <optional>

namespace platform {

// What a written copy still needs: the source's permission bits (a file's), its data on the disk
// where asked, its stamp; then its name.
struct CopyFinish {
  int fd = -1;                   // the copy; for a link, the directory that holds it
  const char* link = nullptr;    // a link's entry in fd, stamped by its name: it cannot be opened
  std::optional<mode_t> mode{};  // the permission bits still to set
  bool sync = false;             // the data reaches the disk before the stamp
  timespec stamp{};              // the last-write time it takes
};

// The bits, the sync and the stamp, each only once the one before succeeded; false with errno
// set by the first that failed.
bool FinishAttributes(const CopyFinish& finish);

// The attributes, then the name: name() gives the copy its name and says whether it could.
template <typename Name>
bool FinishCopy(const CopyFinish& finish, Name&& name) {
  return FinishAttributes(finish) && name();
}

}  // namespace platform
