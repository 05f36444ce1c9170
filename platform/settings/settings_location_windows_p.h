#pragma once
// Where the settings file lives on Windows. For the platform's own implementation files.
#include <string>

namespace platform {

// The settings file fileName in folder, created when missing. When the file is not there yet
// but one is in oldFolder (the Windows directory, where it used to live), that one is taken
// over whole, its other sections too, and left writable. Paths in UTF-16.
std::wstring AdoptedSettingsFile(const std::wstring& folder, const std::wstring& oldFolder,
                                 const std::wstring& fileName);

}  // namespace platform
