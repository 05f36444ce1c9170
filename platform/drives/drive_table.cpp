/*
 * Keeps drives sorted by letter and turns drive-letter paths into native ones. ToNativePath finds
 * the drive, splits the rest at backslashes and maps each name back; NativePath::Joined then puts
 * the pieces together, and ToNative does both. The overloads that return a value wrap those that
 * fill the caller's object.
 */
#include "platform/drives/drive_table.h"

#include <algorithm>

#include "platform/walking/name_mapping.h"

namespace platform {
namespace {

// A raw character that the path form cannot hold would make one text name two files; a NUL or
// a "/" (no native name holds either) would let a name reach past its own level.
bool IsValidPathFormName(std::string_view name) {
  return std::none_of(name.begin(), name.end(), [](char c) {
    return c == '\0' || c == '/' || name_mapping::IsMapped(static_cast<unsigned char>(c));
  });
}

}  // namespace

char LowerDriveLetter(char letter) {
  // ASCII only, whatever the locale: a drive letter is one.
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

DriveTable::DriveTable(std::vector<Drive> drives) {
  for (Drive& drive : drives) {
    drive.letter = LowerDriveLetter(drive.letter);
    // Find sees the drives kept so far, so of "D" and then "d" the first wins. The vector is still
    // unsorted here, which Find's linear scan allows.
    if (drive.letter < 'a' || drive.letter > 'z' || drive.root.empty() || Find(drive.letter)) {
      continue;
    }
    drives_.push_back(std::move(drive));
  }
  std::sort(drives_.begin(), drives_.end(),
            [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
}

const Drive* DriveTable::Find(char letter) const {
  letter = LowerDriveLetter(letter);
  for (const Drive& drive : drives_) {
    if (drive.letter == letter) return &drive;
  }
  return nullptr;
}

std::optional<DriveTable::NativePath> DriveTable::ToNativePath(std::string_view path) const {
  NativePath result;
  if (!ToNativePath(path, result)) return std::nullopt;
  return result;
}

bool DriveTable::ToNativePath(std::string_view path, NativePath& native) const {
  if (path.size() < 2 || path[1] != ':' || (path.size() > 2 && path[2] != '\\')) return false;
  const Drive* drive = Find(path[0]);
  if (!drive) return false;
  native.root.assign(drive->root);
  std::size_t levels = 0;
  std::size_t at = 3;
  while (at < path.size()) {
    const std::size_t end = std::min(path.find('\\', at), path.size());
    const std::string_view name = path.substr(at, end - at);
    at = end + 1;
    if (name.empty() || name == ".") continue;
    if (name == ".." || !IsValidPathFormName(name)) return false;
    // Strings left from an earlier call are overwritten in place; the vector grows only when this
    // path is deeper.
    if (levels == native.names.size()) native.names.emplace_back();
    PathFormNameToNative(name, native.names[levels++]);
  }
  // Cuts what a deeper earlier path left: after three names, a path of two must not keep the
  // third.
  native.names.resize(levels);
  return true;
}

std::string DriveTable::NativePath::Joined(std::size_t levels) const {
#ifdef _WIN32
  constexpr char kSeparator = '\\';
#else
  constexpr char kSeparator = '/';
#endif
  std::string native = root;
  for (std::size_t level = 0; level < levels && level < names.size(); ++level) {
    // A root may already end in the separator: "/" and "usr" give "/usr", while "/mnt/g" gives
    // "/mnt/g/usr". The table keeps no drive with an empty root, so back() has a character to
    // read.
    if (native.back() != kSeparator) native += kSeparator;
    native += names[level];
  }
  return native;
}

std::optional<std::string> DriveTable::ToNative(std::string_view path) const {
  const std::optional<NativePath> parts = ToNativePath(path);
  if (!parts) return std::nullopt;
  return parts->Joined(parts->names.size());
}

std::string NativeNameToPathForm(std::string_view nativeName) {
  std::string pathForm;
  NativeNameToPathForm(nativeName, pathForm);
  return pathForm;
}

std::string PathFormNameToNative(std::string_view pathFormName) {
  std::string native;
  PathFormNameToNative(pathFormName, native);
  return native;
}

}  // namespace platform
