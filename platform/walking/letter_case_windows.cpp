#include <windows.h>

#include "platform/system/wide_text_windows.h"
#include "platform/walking/letter_case.h"

namespace platform {

// Windows looks every name up without regard to case, on every volume: the source's names
// match so too, and the two sides never disagree. (FILE_CASE_SENSITIVE_SEARCH only tells that a
// volume can be searched by case when a program asks for it, as NTFS can.)
LetterCase LetterCaseIn(PathWalk&, std::string_view, bool) { return LetterCase::Ignored; }

std::string FoldedName(std::string_view name) {
  std::wstring wide = WideText(name);
  if (wide.empty()) return std::string(name);
  std::wstring upper(wide.size(), L'\0');
  const int made = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(),
                                 static_cast<int>(wide.size()), upper.data(),
                                 static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (made <= 0) return std::string(name);
  upper.resize(static_cast<std::size_t>(made));
  return Utf8Text(upper);
}

}  // namespace platform
