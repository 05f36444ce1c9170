#pragma once
// The upper halves (bytes 0x80-0xFF) of the Windows code pages that the instructions file may
// use, for systems whose text converters lack them (a Qt without ICU, as on Windows). The lower
// halves are ASCII. Bytes a page leaves undefined stand for the control character of the same
// number, as Windows decodes them.

namespace rtf {

// The 128 characters of code_page's upper half, or nullptr when no table is kept for it.
const char16_t* UpperHalfOf(int code_page);

}  // namespace rtf
