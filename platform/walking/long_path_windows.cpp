/*
 * Builds long-form Windows paths from a drive's native root and its separate names.
 */
#include "platform/walking/long_path_windows.h"

#include <algorithm>

#include "platform/system/wide_text_windows.h"

namespace platform {

std::wstring LongRoot(std::string_view nativeRoot) {
  std::wstring root = WideText(nativeRoot);
  // The "\\?\" prefix switches off the system's own slash conversion, so it must happen here.
  std::replace(root.begin(), root.end(), L'/', L'\\');
  if (root.starts_with(L"\\\\?\\")) return root;
  // "\\srv\share" gives up its two leading backslashes and becomes "\\?\UNC\srv\share".
  if (root.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + root.substr(2);
  return L"\\\\?\\" + root;
}

std::wstring LongPath(const DriveTable::NativePath& native, std::size_t levels) {
  std::wstring path = LongRoot(native.root);
  for (std::size_t level = 0; level < levels && level < native.names.size(); ++level) {
    // A root such as "c:\" already ends in a backslash, which must not be doubled.
    if (path.back() != L'\\') path += L'\\';
    path += WideText(native.names[level]);
  }
  // A drive's root is named with its backslash ("\\?\c:" would name no directory).
  if (levels == 0 && path.back() != L'\\') path += L'\\';
  return path;
}

}  // namespace platform
