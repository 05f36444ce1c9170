// The kernel's mount table text (/proc/self/mountinfo), with whatever names, escapes and fields
// a mount may bring, and the drive table made from it.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/drives/mount_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<platform::Mount> mounts =
      platform::ParseMountInfo(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::vector<platform::Mount> volumes = platform::Volumes(mounts);
  for (const platform::Mount& volume : volumes) {
    platform::TypeOfVolume(volume);
    platform::NetworkNameOfVolume(volume);
  }
  platform::ComposeDriveTable({}, volumes);
  return 0;
}
