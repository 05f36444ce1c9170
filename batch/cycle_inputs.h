#pragma once
// What a batch run works on: the source directory text and the target drive text, from the
// command line or else the stored settings, checked before anything is touched. Re-entrant.
#include <optional>
#include <string>

#include "platform/drives/drive_table.h"

namespace batch {

// The source directory text in the window's form, lower-case letter and closing backslash
// ("d:\usr\"), from a drive-letter path ("D:\usr") or a native directory that a drive of the
// table holds ("/media/dati/usr"). Throws RunRefusal when it names no existing directory.
std::string SourceText(const platform::DriveTable& drives, const std::string& given);

// The target drive text, one lower-case letter ("g"), from "g", "G" or "g:". Throws RunRefusal
// when it names no drive of the table, or one whose root is not an existing directory.
std::string TargetText(const platform::DriveTable& drives, const std::string& given);

// The folder of a run's lists (--lists), made with its parents when missing, so that the first
// scheduled run finds it. Throws RunRefusal, naming the folder and the system's reason, when it
// cannot be made or written.
void MakeListsDirectory(const std::string& directory);

// The drive-letter form of a native directory: the drive whose root holds it most closely, then
// its names below that root in their path form. Nothing when no drive holds it.
std::optional<std::string> PathFormOfNative(const platform::DriveTable& drives,
                                            const std::string& native);

}  // namespace batch
