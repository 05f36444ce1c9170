/*
 * Converts one Windows find record into a FileEntry, refusing a name that would not survive the
 * way to UTF-8 and back.
 */
#include <algorithm>
#include <string_view>

#include "platform/system/file_time_windows.h"
#include "platform/system/wide_text_windows.h"
#include "platform/walking/find_data_windows_p.h"

namespace platform {
namespace {

// These bits have the same values as their FILE_ATTRIBUTE_ counterparts, so masking is the whole
// conversion.
constexpr std::uint32_t kOwnBits = kReadOnly | kHidden | kSystem | kDirectory | kArchive;

bool HoldsSurrogate(std::wstring_view name) {
  return std::any_of(name.begin(), name.end(),
                     [](wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; });
}

}  // namespace

std::uint32_t AttributesOf(const WIN32_FIND_DATAW& found) {
  std::uint32_t attributes = found.dwFileAttributes & kOwnBits;
  if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) attributes |= kSystem;
  return attributes;
}

bool Fill(FileEntry& entry, const WIN32_FIND_DATAW& found) {
  const std::wstring_view name = found.cFileName;
  // Set before the check: after a false return the entry holds this name beside its former time,
  // size and attributes.
  entry.name = Utf8Text(name);
  // Paired surrogates convert both ways; a lone one would come back as another character.
  if (HoldsSurrogate(name) && WideText(entry.name) != name) return false;
  entry.time = PackFileTime(found.ftLastWriteTime);
  entry.size = found.nFileSizeLow;
  entry.sizeHigh = found.nFileSizeHigh;
  entry.attributes = AttributesOf(found);
  return true;
}

}  // namespace platform
