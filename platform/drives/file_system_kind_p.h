#pragma once
// The kind of the file system on a device, as the mount table and the volume tell it. For the
// platform's own POSIX files only.
#include <sys/types.h>

#include "platform/drives/file_system_kind.h"

namespace platform {

FileSystemKind FileSystemKindOfDevice(dev_t device);

}  // namespace platform
