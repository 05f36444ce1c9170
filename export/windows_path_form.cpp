#include "export/windows_path_form.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <string>

namespace exporting {
namespace {

// The longest path the rules take whole: MAX_PATH less its closing zero, in UTF-16 units.
constexpr std::size_t kLongestPlainPath = 259;

// Names the rules take for a device, whatever extension follows ("nul.txt" is NUL), the
// superscript digits included.
constexpr std::array<std::string_view, 7> kDevices = {"CON",    "PRN",     "AUX",   "NUL",
                                                      "CONIN$", "CONOUT$", "CLOCK$"};
constexpr std::array<std::string_view, 13> kPortDigits = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool IsDeviceName(std::string_view name) {
  // The part before the first dot, less the blanks at its end, is what the rules compare.
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  const std::string upper = Upper(base);
  if (upper.empty()) return false;
  if (std::find(kDevices.begin(), kDevices.end(), upper) != kDevices.end()) return true;
  if (upper.size() < 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)) {
    return false;
  }
  const std::string_view digit = std::string_view(upper).substr(3);
  return std::find(kPortDigits.begin(), kPortDigits.end(), digit) != kPortDigits.end();
}

// UTF-16 units: a four-byte character takes two.
std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

bool IsDriveRooted(std::string_view path) {
  return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
         path[2] == '\\';
}

}  // namespace

PathForm FormOf(std::string_view path) {
  const bool rooted = IsDriveRooted(path);
  if (path.find_first_of("*?/") != std::string_view::npos ||
      path.find(':', rooted ? 2 : 0) != std::string_view::npos) {
    return PathForm::Untrusted;
  }
  bool exact = false;
  // The names after the drive's root; a path that ends in a backslash names a directory.
  std::string_view rest = rooted ? path.substr(3) : path;
  if (!rest.empty() && rest.back() == '\\') rest.remove_suffix(1);
  for (std::size_t start = 0; !rest.empty() && start <= rest.size();) {
    const std::size_t end = std::min(rest.find('\\', start), rest.size());
    const std::string_view name = rest.substr(start, end - start);
    if (name.empty() || name == "." || name == "..") return PathForm::Untrusted;
    if (name.back() == '.' || name.back() == ' ' || IsDeviceName(name)) exact = true;
    start = end + 1;
  }
  if (Utf16Length(path) > kLongestPlainPath) return PathForm::TooLong;
  if (!exact) return PathForm::AsItStands;
  return rooted ? PathForm::Exact : PathForm::Untrusted;
}

}  // namespace exporting
