#include "platform/drive_guard.h"

#include <sys/stat.h>

#include <optional>

namespace platform {
namespace {

std::optional<dev_t> DeviceOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return info.st_dev;
}

}  // namespace

bool IsMountPoint(const std::string& directory) {
  const std::optional<dev_t> own = DeviceOf(directory);
  const std::optional<dev_t> parent = DeviceOf(directory + "/..");
  return own && parent && *own != *parent;
}

DriveGuard::DriveGuard(const DriveTable& drives, char letter) {
  const Drive* drive = drives.Find(letter);
  if (!drive) return;
  root_ = drive->root;
  mountPoint_ = drive->rootIsMountPoint;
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
  if (!mountPoint_) return false;
  const std::optional<dev_t> parent = DeviceOf(root_ + "/..");
  return !parent || *parent == *device;
}

}  // namespace platform
