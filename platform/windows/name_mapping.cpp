#include <string>

#include "platform/drive_table.h"

// Windows names hold none of the characters that the path form cannot hold, so a native name
// is its own path form.
namespace platform {

std::string NativeNameToPathForm(std::string_view nativeName) { return std::string(nativeName); }

std::string PathFormNameToNative(std::string_view pathFormName) {
  return std::string(pathFormName);
}

bool NativeNameIsRepresentable(std::string_view) { return true; }

}  // namespace platform
