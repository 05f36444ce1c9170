#include <windows.h>

#include <optional>

#include "platform/drives/drive_guard.h"
#include "platform/system/unique_handle_windows.h"
#include "platform/walking/long_path_windows.h"

namespace platform {
namespace {

// The serial number of the volume that holds the drive's root: another disk behind the same
// letter (or a folder bound to it) has another one.
std::optional<std::uint64_t> VolumeOf(const std::string& root) {
  // A drive without its medium must not ask the user to insert one.
  DWORD oldMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS, &oldMode);
  const UniqueHandle held(CreateFileW(LongRoot(root).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  SetThreadErrorMode(oldMode, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!held.Valid() || !GetFileInformationByHandle(held.Get(), &info)) return std::nullopt;
  return info.dwVolumeSerialNumber;
}

}  // namespace

// A drive letter is never a mount point of the kind a POSIX system has: a disk that goes away
// takes its letter's root with it, or leaves another volume behind it, whatever was there before.
DriveGuard::DriveGuard(const DriveTable& drives, char letter, bool /*mountedBefore*/) {
  const Drive* drive = drives.Find(letter);
  if (!drive) return;
  root_ = drive->root;
  const std::optional<std::uint64_t> volume = VolumeOf(root_);
  started_ = volume.has_value();
  device_ = volume.value_or(0);
}

bool DriveGuard::Lost() const {
  if (root_.empty()) return false;
  const std::optional<std::uint64_t> volume = VolumeOf(root_);
  return !started_ || !volume || *volume != device_;
}

}  // namespace platform
