/*
 * Sets a copy's permission bits and times through an open descriptor, then judges from one stat
 * result what the file system kept. ReadBack must fill held after the setters have run; the checks
 * on held make no system calls. Failures are told through errno, where 0 means a stamp that
 * differs.
 */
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

}  // namespace

const char* const kStampNotKeptText = "data di modifica non conservata dal disco di destinazione";

ModeGiven GiveMode(int fd, mode_t mode, std::atomic<bool>* notKept) {
  if (fchmod(fd, mode) == 0) return ModeGiven::Set;
  // Other errors, such as EIO, fail the copy, with errno still as fchmod left it.
  if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return ModeGiven::Failed;
  if (notKept) *notKept = true;
  // Drivers that map the owner's write bit to a read-only attribute take this form.
  if (!(mode & S_IWUSR)) fchmod(fd, S_IRUSR | S_IRGRP | S_IROTH);
  return ModeGiven::Refused;
}

void NoteModeShown(const struct stat& held, mode_t mode, std::atomic<bool>* notKept) {
  if (notKept && (held.st_mode & 0777) != (mode & 0777)) *notKept = true;
}

bool SetTimes(int fd, const std::string& linkName, const timespec& access,
              const timespec& modification) {
  const timespec times[2] = {access, modification};
  return linkName.empty() ? futimens(fd, times) == 0
                          : utimensat(fd, linkName.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool ReadBack(int fd, const std::string& linkName, struct stat& held) {
  return (linkName.empty() ? fstat(fd, &held)
                           : fstatat(fd, linkName.c_str(), &held, AT_SYMLINK_NOFOLLOW)) == 0;
}

bool HoldsTime(const struct stat& held, const timespec& wanted) {
  const long long difference = Nanoseconds(held.st_mtim) - Nanoseconds(wanted);
  // PendingCopy::Finish picks kStampNotKeptText only when errno is 0, so a leftover error must go.
  errno = 0;
  // Exactly 2 s off already fails, either way.
  return difference < kStampStep && difference > -kStampStep;
}

// For a source at 10 s, stamps up to 8 s count; at 1 s the bound is 0, not -1 s.
bool HoldsOldestTime(const struct stat& held, const timespec& sourceTime) {
  errno = 0;
  // A source dated at the oldest stamp itself has none before it.
  return Nanoseconds(held.st_mtim) <= std::max(Nanoseconds(sourceTime) - kStampStep, 0LL);
}

}  // namespace platform
