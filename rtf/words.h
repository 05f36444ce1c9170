#pragma once
// What the control words and symbols of RTF stand for, as far as the reader shows them. Pure
// functions; any thread.
#include <string_view>

namespace rtf {

// A group opened by this word holds no text of the document (fonts, styles, pictures, ...).
bool IsSkippedDestination(std::string_view word);

// The character that a word such as \bullet or a symbol such as \~ stands for, or 0.
char16_t CharacterOfWord(std::string_view word);
char16_t CharacterOfSymbol(char symbol);

}  // namespace rtf
