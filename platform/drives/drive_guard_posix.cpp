#include <sys/stat.h>

#include <optional>

#include "platform/drives/drive_guard.h"

namespace platform {
namespace {

std::optional<dev_t> DeviceOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return info.st_dev;
}

// Whether directory, on the device own, lies over its parent: the parent is on another device.
bool OverItsParent(const std::string& directory, dev_t own) {
  const std::optional<dev_t> parent = DeviceOf(directory + "/..");
  return parent && *parent != own;
}

}  // namespace

bool IsMountPoint(const std::string& directory) {
  const std::optional<dev_t> own = DeviceOf(directory);
  return own && OverItsParent(directory, *own);
}

DriveGuard::DriveGuard(const DriveTable& drives, char letter, bool mountedBefore) {
  const Drive* drive = drives.Find(letter);
  if (!drive) return;
  root_ = drive->root;
  const std::optional<dev_t> device = DeviceOf(root_);
  // A root that should be a mount point and is none now was gone before the guard was taken. One
  // that is lies on a device of its own, which its parent's is not: while the root's device stays
  // that one, the disk is still mounted there.
  const bool mountPoint = drive->rootIsMountPoint || mountedBefore;
  started_ = device && (!mountPoint || OverItsParent(root_, *device));
  device_ = device.value_or(0);
}

bool DriveGuard::Lost() const {
  if (root_.empty()) return false;
  // One look per question: on a network drive each is a round trip, and a pass asks per row.
  const std::optional<dev_t> device = DeviceOf(root_);
  return !started_ || !device || *device != device_;
}

}  // namespace platform
