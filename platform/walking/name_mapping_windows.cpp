#include <string>

#include "platform/drives/drive_table.h"

// Windows names hold none of the characters that the path form cannot hold, so a native name
// is its own path form.
namespace platform {

void NativeNameToPathForm(std::string_view nativeName, std::string& pathForm) {
  pathForm.assign(nativeName);
}

void PathFormNameToNative(std::string_view pathFormName, std::string& native) {
  native.assign(pathFormName);
}

bool NativeNameIsRepresentable(std::string_view) { return true; }

}  // namespace platform
