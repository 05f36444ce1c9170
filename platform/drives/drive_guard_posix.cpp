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
  mountPoint_ = drive->rootIsMountPoint || mountedBefore;
  const std::optional<dev_t> device = DeviceOf(root_);
  started_ = device.has_value();
  device_ = device.value_or(0);
}

bool DriveGuard::Lost() const {
  if (root_.empty()) return false;
  const std::optional<dev_t> device = DeviceOf(root_);
  if (!started_ || !device || *device != device_) return true;
  // Gone before the guard was taken: the root now lies on its parent's file system. The root's
  // own device is the one just read: on a network drive each look at it is a round trip.
  return mountPoint_ && !OverItsParent(root_, *device);
}

}  // namespace platform
