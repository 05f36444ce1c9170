#pragma once
// Rules on drive-letter path texts. Pure functions: no state, no file system.
#include <string>
#include <string_view>

namespace engine {

// path with its first character replaced by the first character of other ("d:\usr\" or "g").
std::string PathOnDriveReplacingLetter(std::string_view path, std::string_view other);

// The whole of other followed by path without its first character: "g" + ":\usr\a.txt".
std::string PathOnDrivePrefixing(std::string_view path, std::string_view other);

// Directory part: "g:\usr\a\b.txt" -> "g:\usr\a", "g:\b.txt" -> "g:\", "b.txt" -> "".
std::string DirOfPath(std::string_view path);

}  // namespace engine
