/*
 * Decides what kind of file system a name or first sector stands for, and which file names and
 * sizes that kind can take. Names are cut into levels, turned into native bytes and held against
 * Windows' rules. The UTF-8 reader serves both that check and the printing of a refused name, so a
 * byte it rejects is the one shown escaped. Nothing here keeps state or asks the system.
 */
#include "platform/drives/file_system_kind.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

namespace platform {
namespace {

bool Is(std::string_view text, std::size_t at, std::string_view signature) {
  return text.size() >= at + signature.size() && text.substr(at, signature.size()) == signature;
}

// The length of the UTF-8 sequence that begins at text[at], or 0 when none does.
std::size_t Utf8LengthAt(std::string_view text, std::size_t at) {
  // The caller must pass at below text.size(). E2 82 AC gives 2, then 0x82, then 0x20AC, and
  // returns 3.
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  char32_t code = 0;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3F);
  }
  // Indexed by length, the least code that needs so many bytes: C0 80 decodes to 0, below 0x80,
  // and is refused as overlong. Surrogates are refused too.
  constexpr std::array<char32_t, 5> kLeast{0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8LengthAt(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, as the name or before its first dot, in any case.
bool IsDeviceName(std::string_view name) {
  // "con .txt" gives the stem "con ", then "CON" once the space is dropped. "COM10" has five
  // characters and passes.
  std::string stem(name.substr(0, name.find('.')));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

bool WindowsHolds(std::string_view native) {
  if (native.empty()) return true;
  for (const char c : native) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
    // control characters.
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x20 || std::string_view("\"*:<>?\\|").find(c) != std::string_view::npos) {
      return false;
    }
  }
  return native.back() != '.' && native.back() != ' ' && !IsDeviceName(native) && IsUtf8(native);
}

}  // namespace

FileSystemKind FileSystemKindNamed(std::string_view fsType, std::string_view bootSector) {
  if (fsType.starts_with("fuse.")) fsType.remove_prefix(5);
  if (fsType == "vfat" || fsType == "msdos" || fsType == "fat" || fsType == "fusefat") {
    return FileSystemKind::Fat;
  }
  if (fsType == "exfat") return FileSystemKind::ExFat;
  if (fsType == "ntfs" || fsType == "ntfs3" || fsType == "ntfs-3g") return FileSystemKind::Ntfs;
  if (fsType != "fuseblk") return FileSystemKind::Other;
  if (Is(bootSector, 3, "NTFS    ")) return FileSystemKind::Ntfs;
  if (Is(bootSector, 3, "EXFAT   ")) return FileSystemKind::ExFat;
  // "FAT1" matches both FAT12 and FAT16, which keep their name at byte 54.
  if (Is(bootSector, 82, "FAT32   ") || Is(bootSector, 54, "FAT1")) return FileSystemKind::Fat;
  return FileSystemKind::Other;
}

std::optional<std::uint64_t> LargestFile(FileSystemKind kind) {
  if (kind == FileSystemKind::Fat) return (std::uint64_t{1} << 32) - 1;
  return std::nullopt;
}

std::optional<std::string> RefusedName(FileSystemKind kind, std::string_view pathBelowRoot) {
  if (kind == FileSystemKind::Other) return std::nullopt;
  std::string native;
  while (!pathBelowRoot.empty()) {
    // The split comes before the conversion, so a backslash that belongs to a native name stays
    // inside its level and is refused there. "usr\a?.txt" gives "usr", then "a?.txt"; an empty
    // level passes.
    const std::size_t end = std::min(pathBelowRoot.find('\\'), pathBelowRoot.size());
    const std::string_view level = pathBelowRoot.substr(0, end);
    PathFormNameToNative(level, native);
    if (!WindowsHolds(native)) {
      return "nome non ammesso sul disco di destinazione: " + TypedName(level);
    }
    pathBelowRoot.remove_prefix(std::min(end + 1, pathBelowRoot.size()));
  }
  return std::nullopt;
}

std::string TypedName(std::string_view pathFormName) {
  std::string native;
  PathFormNameToNative(pathFormName, native);
  std::string typed;
  for (std::size_t at = 0; at < native.size();) {
    const std::size_t length = Utf8LengthAt(native, at);
    if (length == 0 || static_cast<unsigned char>(native[at]) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(native[at]));
      typed += escaped;
      // Only one byte is skipped, so a valid sequence right after a bad byte is still shown as
      // text.
      ++at;
    } else {
      typed.append(native, at, length);
      at += length;
    }
  }
  return typed;
}

}  // namespace platform
