#include "export/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Text, TellsTextFromOtherBytes) {
  struct Case {
    std::string bytes;
    bool text;
  };
  const Case cases[] = {
      {"", true},
      {"g:\\usr\\a.txt", true},
      {"caf\xC3\xA9", true},              // é
      {"\xE2\x82\xAC", true},             // €
      {"\xEF\x80\x9C", true},             // a stand-in of a mapped character
      {"\xF0\x9F\x98\x80", true},         // beyond the first plane
      {"\xF4\x8F\xBF\xBF", true},         // the last code point
      {"caf\xE9", false},                 // Latin-1
      {"caf\xE9.txt", false},             // Latin-1 before more text
      {"\xC3", false},                    // cut short
      {"\xE2\x82", false},                // cut short
      {"\xE2\x28\xA1", false},            // a continuation byte missing
      {"\x80", false},                    // a stray continuation byte
      {"\xC0\xAF", false},                // an overlong "/"
      {"\xE0\x80\xAF", false},            // an overlong "/"
      {"\xED\xA0\x80", false},            // a surrogate
      {"\xF4\x90\x80\x80", false},        // past U+10FFFF
      {"\xFF", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exporting::IsUtf8Text(c.bytes), c.text) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
