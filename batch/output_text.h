#pragma once
// The program's texts as its output can show them. Any thread.
#include <cstdio>
#include <string>
#include <string_view>

namespace batch {

// text (UTF-8) as it stands where the output is UTF-8; elsewhere (a console's code page, a
// locale of plain ASCII) each accented letter of the program's Italian as the letter and an
// apostrophe, the way Italian is typed without them ("è" as "e'", "può" as "puo'").
std::string OutputText(std::string_view text, bool utf8);

// text written to out as the output can show it, then flushed.
void Write(std::FILE* out, std::string_view text);

}  // namespace batch
