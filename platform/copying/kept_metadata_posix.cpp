#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/copying/kept_metadata_p.h"

namespace platform {
namespace {

constexpr long long kStampStep = 2'000'000'000;  // nanoseconds

long long Nanoseconds(const timespec& time) {
  return static_cast<long long>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

bool ReadTime(int fd, const std::string& linkName, timespec& time) {
  struct stat info {};
  const int got = linkName.empty() ? fstat(fd, &info)
                                   : fstatat(fd, linkName.c_str(), &info, AT_SYMLINK_NOFOLLOW);
  if (got != 0) return false;
  time = info.st_mtim;
  return true;
}

}  // namespace

const char* const kStampNotKeptText = "data di modifica non conservata dal disco di destinazione";

bool GiveMode(int fd, mode_t mode, std::atomic<bool>* notKept) {
  if (fchmod(fd, mode) != 0) {
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    if (notKept) *notKept = true;
    // Drivers that map the owner's write bit to a read-only attribute take this form.
    if (!(mode & S_IWUSR)) fchmod(fd, S_IRUSR | S_IRGRP | S_IROTH);
    return true;
  }
  struct stat info {};
  if (notKept && fstat(fd, &info) == 0 && (info.st_mode & 0777) != (mode & 0777)) *notKept = true;
  return true;
}

bool SetTimes(int fd, const std::string& linkName, const timespec& access,
              const timespec& modification) {
  const timespec times[2] = {access, modification};
  return linkName.empty() ? futimens(fd, times) == 0
                          : utimensat(fd, linkName.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool HoldsTime(int fd, const std::string& linkName, const timespec& wanted) {
  timespec held{};
  if (!ReadTime(fd, linkName, held)) return false;
  const long long difference = Nanoseconds(held) - Nanoseconds(wanted);
  errno = 0;
  return difference < kStampStep && difference > -kStampStep;
}

bool HoldsOldestTime(int fd, const std::string& linkName, const timespec& sourceTime) {
  timespec held{};
  if (!ReadTime(fd, linkName, held)) return false;
  errno = 0;
  // A source dated at the oldest stamp itself has none before it.
  return Nanoseconds(held) <= std::max(Nanoseconds(sourceTime) - kStampStep, 0LL);
}

}  // namespace platform
