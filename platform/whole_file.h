#pragma once
// A small file read and replaced as a whole, as the settings file is. For the platform's own
// implementation files. Re-entrant; two replacements of one file at once may lose one of them.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The file's bytes; nothing when it cannot be read, with missing set when it does not exist.
std::optional<std::string> ReadWholeFile(const std::string& nativePath, bool& missing);

// Writes content to a temporary file beside the file (creating the missing directories), puts
// it on the disk and then puts it in the file's place in one step, so a crash or a full disk
// never leaves it half written; the new file keeps the old one's permissions. A read-only file
// refuses, for every user: replacing it would otherwise get round the mark. False when the file
// was not replaced; the old file then stays as it was.
bool ReplaceWholeFile(const std::string& nativePath, std::string_view content);

}  // namespace platform
