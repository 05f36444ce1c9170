#include <string>

#include "platform/drives/drive_table.h"
#include "platform/walking/name_mapping.h"

namespace platform {

void NativeNameToPathForm(std::string_view nativeName, std::string& result) {
  result.clear();
  for (const char c : nativeName) {
    const auto code = static_cast<unsigned char>(c);
    if (name_mapping::IsMapped(code)) {
      // ':' (0x3A) becomes EF 80 BA, and '|' (0x7C) becomes EF 81 BC.
      result += static_cast<char>(0xEF);
      result += static_cast<char>(0x80 | (code >> 6));
      result += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      result += c;
    }
  }
}

void PathFormNameToNative(std::string_view pathFormName, std::string& result) {
  result.clear();
  for (std::size_t i = 0; i < pathFormName.size(); ++i) {
    if (const unsigned char code = name_mapping::StandInAt(pathFormName, i)) {
      result += static_cast<char>(code);
      // With the loop's own step this passes all three bytes.
      i += 2;
    } else {
      result += pathFormName[i];
    }
  }
}

bool NativeNameIsRepresentable(std::string_view nativeName) {
  for (std::size_t i = 0; i < nativeName.size(); ++i) {
    // A native name already holding EF 80 BA would come back with ':' instead.
    if (name_mapping::StandInAt(nativeName, i)) return false;
  }
  return true;
}

}  // namespace platform
