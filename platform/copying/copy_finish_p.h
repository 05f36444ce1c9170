#pragma once
// The last steps of every copy, file or link, made at once or waiting for the run's sync: one
// order, so that no copy shows as complete before it is. For the platform's own implementation
// files only.
#include <sys/stat.h>

#include <atomic>
#include <ctime>
#include <optional>

namespace platform {

// What the stamp read back from a finished copy must show before the copy counts.
enum class StampCheck {
  None,
  Stamp,         // the stamp set (the source's time), within the two seconds of FAT
  BeforeSource,  // a time that far before the source's (the oldest stamp, until the sync)
};

// What a written copy still needs: the source's permission bits (a file's), its data on the disk
// where asked, its stamp; then its name.
struct CopyFinish {
  int fd = -1;                   // the copy; for a link, the directory that holds it
  const char* link = nullptr;    // a link's entry in fd, stamped by its name: it cannot be opened
  std::optional<mode_t> mode{};  // the permission bits still to set
  bool sync = false;             // the data reaches the disk before the stamp
  timespec access{};             // the access time it takes with the stamp, as cp -a sets both
  timespec stamp{};              // the last-write time it takes
  StampCheck check = StampCheck::None;
  timespec sourceTime{};                     // the source's last-write time, for the check
  std::atomic<bool>* modeNotKept = nullptr;  // set where the target holds no permission bits
};

// The bits, the sync and the stamp, each only once the one before succeeded, then the check of
// the stamp; false with errno set by the first that failed, errno 0 when the target did not keep
// the stamp (see kStampNotKeptText). Permission bits the target cannot hold fail nothing (see
// GiveMode).
bool FinishAttributes(const CopyFinish& finish);

// The attributes, then the name: name() gives the copy its name and says whether it could.
template <typename Name>
bool FinishCopy(const CopyFinish& finish, Name&& name) {
  return FinishAttributes(finish) && name();
}

}  // namespace platform
