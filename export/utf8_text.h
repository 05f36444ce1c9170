#pragma once
// Whether a row can go out as text. Rows hold a name's exact bytes, and a name need not be UTF-8
// (a Latin-1 name on a UTF-8 system): shown as text it would read as another name. Pure
// function; any thread.
#include <string_view>

namespace exporting {

// Well-formed UTF-8: no stray or missing continuation byte, no overlong form, no surrogate, no
// code point above U+10FFFF.
bool IsUtf8Text(std::string_view bytes);

}  // namespace exporting
