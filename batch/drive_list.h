#pragma once
// The drive letters as the program sees them, for --list-drives: one line per drive. Any thread.
#include <string>

#include "platform/drives/drive_table.h"

namespace batch {

// "g: /media/me/BACKUP (BACKUP)" for each drive in letter order; the label only when it has one.
std::string DriveListText(const platform::DriveTable& drives);

}  // namespace batch
