#pragma once
// The directory rules of the directory tree: full path texts, and which directories it lists
// (directories whose name does not begin with ".", read through the directory search with the
// directory mask, so hidden and system entries, links and other file systems stay out).
// Re-entrant: no state of its own.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/drives/drive_table.h"

namespace ui {

// Full directory text of text, taken against currentDirectory ("" when there is none): "d:\..."
// as given, "d:" and "d:name" from d's root, "\name" from the current drive's root, "name" from
// the current directory. "/" stands for "\", empty levels and "." are dropped, ".." goes up
// (never above the root). Only the letter is lower-cased; no trailing backslash unless a root.
// Nothing when there is no drive to take it against or a level holds a character no path-form
// name holds (* ? " < > | : or a control character).
std::optional<std::string> FullDirectoryPath(std::string_view text,
                                             std::string_view currentDirectory);

// dir joined with one more level: "d:\" + "usr" is "d:\usr", "d:\usr" + "a" is "d:\usr\a".
std::string SubdirectoryPath(const std::string& dir, const std::string& name);

// Whether the drive root and every level of a full directory text exist as directories that
// the tree lists.
bool IsListedDirectory(const platform::DriveTable& drives, const std::string& fullPath);

// Names of the directories the tree lists in dir, sorted without regard to case.
std::vector<std::string> ListedSubdirectories(const platform::DriveTable& drives,
                                              const std::string& dir);

}  // namespace ui
