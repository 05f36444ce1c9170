#pragma once
// UTF-8 inside the program, UTF-16 at the system's boundary. Re-entrant.
#include <string>
#include <string_view>

namespace platform {

// Invalid sequences become the replacement character, so no text fails to convert.
std::wstring WideText(std::string_view utf8);
std::string Utf8Text(std::wstring_view wide);

}  // namespace platform
