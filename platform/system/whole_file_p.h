#pragma once
// A small file read and replaced as a whole, as the settings file is. For the platform's own
// implementation files. Re-entrant; two replacements of one file at once may lose one of them.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The file's bytes; nothing when it cannot be read, with missing set when it does not exist and
// reason (when given) telling why, in the system's words.
std::optional<std::string> ReadWholeFile(const std::string& nativePath, bool& missing,
                                         std::string* reason = nullptr);

// Writes content to a temporary file beside the file (creating the missing directories), puts
// it on the disk and then puts it in the file's place in one step, so a crash or a full disk
// never leaves it half written; the new file keeps the old one's permissions. A file that is a
// symbolic link (a settings file kept among the user's dotfiles) stays one: the file it names,
// at the end of the chain of links, is replaced in its own directory; a link naming a missing
// file creates it there when that directory exists. A read-only file refuses, for every user:
// replacing it would otherwise get round the mark. False when the file was not replaced, with
// reason (when given) telling why in the system's words; the old file then stays as it was.
bool ReplaceWholeFile(const std::string& nativePath, std::string_view content,
                      std::string* reason = nullptr);

}  // namespace platform
