#include <windows.h>

#include <algorithm>
#include <optional>

#include "platform/system/script_text.h"
#include "platform/system/wide_text_windows.h"

namespace platform {
namespace {

// The line in the OEM code page, or nothing when a character of it has no exact place there
// (no best-fit stand-ins: "é" for "ë" would name another file).
std::optional<std::string> OemLine(std::string_view line) {
  if (line.empty()) return std::string();
  const std::wstring wide = WideText(line);
  if (Utf8Text(wide) != line) return std::nullopt;  // no text: it would come back changed
  const int size = static_cast<int>(wide.size());
  BOOL lost = FALSE;
  const int length = WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr,
                                         0, nullptr, &lost);
  if (length <= 0 || lost) return std::nullopt;
  std::string oem(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_OEMCP, WC_NO_BEST_FIT_CHARS, wide.data(), size, oem.data(), length,
                      nullptr, &lost);
  if (lost) return std::nullopt;
  return oem;
}

}  // namespace

std::string ScriptText(std::string_view script, std::string_view leftOutLine) {
  std::string text;
  text.reserve(script.size());
  while (!script.empty()) {
    const std::size_t end = std::min(script.find("\r\n"), script.size());
    const std::optional<std::string> line = OemLine(script.substr(0, end));
    text += line ? *line : std::string(leftOutLine);
    if (end < script.size()) text += "\r\n";
    script.remove_prefix(std::min(end + 2, script.size()));
  }
  return text;
}

}  // namespace platform
