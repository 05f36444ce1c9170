/*
 * Asks the system for an error's message, trims the tail and converts it to UTF-8, with the bare
 * code as the answer when no text is left.
 */
#include "platform/system/system_reason_windows.h"

#include "platform/system/wide_text_windows.h"

namespace platform {

std::string SystemReason(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring reason(text, length);
  // The system allocated this buffer, so LocalFree releases it, after the copy above.
  LocalFree(text);
  while (!reason.empty() && (reason.back() == L'\n' || reason.back() == L'\r' ||
                             reason.back() == L' ' || reason.back() == L'.')) {
    reason.pop_back();
  }
  if (reason.empty()) return "errore " + std::to_string(error);
  return Utf8Text(reason);
}

}  // namespace platform
