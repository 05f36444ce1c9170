#pragma once
// The names of the versions folder at a drive's root and of its run folders. Pure functions:
// no state, no file system.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The folder at a target drive's root that keeps what the runs replaced or deleted; it is never
// part of a mirror.
inline constexpr char kVersionsFolderName[] = "Trovasco32-versioni";

// Whether the drive-letter path lies in the versions folder at its drive's root:
// "g:\Trovasco32-versioni\..." (the folder itself included, with or without its backslash).
bool IsInVersionsFolder(std::string_view path);

// The name of a run folder: the local time the run started, "2026-12-16 030000"; from the second
// run of the same second on, a suffix: "2026-12-16 030000-2", "-3", ...
std::string RunFolderName(std::time_t started, int suffix = 1);

// The local time that a run folder's name stands for; nothing for any other name. Only the name
// counts: a folder's own time stamp is never looked at.
std::optional<std::time_t> RunFolderTime(std::string_view name);

// Whether a run folder whose name stands for stamp has aged past days days (more than 0) at now.
bool RunFolderExpired(std::time_t stamp, int days, std::time_t now);

// The path of the version of a drive-letter path in the run folder runFolder, on the same drive:
// "g:\usr\a.txt" -> "g:\Trovasco32-versioni\2026-12-16 030000\usr\a.txt".
std::string VersionPath(std::string_view path, std::string_view runFolder);

}  // namespace platform
