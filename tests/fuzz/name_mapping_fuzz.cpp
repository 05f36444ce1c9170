// Native names as a file system may hold them and drive-letter paths as a list or a settings
// file may hold them: a representable name maps to the path form and back to itself, and no
// path reaches outside its drive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/drives/drive_table.h"

namespace {

const platform::DriveTable& Drives() {
  static const platform::DriveTable drives = [] {
    platform::Drive drive;
    drive.letter = 'g';
    drive.root = "/media/backup";
    return platform::DriveTable({drive});
  }();
  return drives;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (platform::NativeNameIsRepresentable(text)) {
    const std::string pathForm = platform::NativeNameToPathForm(text);
    if (pathForm.find_first_of("\\:*?\"<>|") != std::string::npos) std::abort();
    if (platform::PathFormNameToNative(pathForm) != text) std::abort();
  }
  platform::PathFormNameToNative(text);
  const std::string path = "g:\\" + std::string(text);
  if (const auto native = Drives().ToNativePath(path)) {
    for (const std::string& name : native->names) {
      if (name.empty() || name == "." || name == ".." ||
          name.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
        std::abort();
      }
    }
  }
  Drives().ToNative(path);
  return 0;
}
