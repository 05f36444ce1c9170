/*
 * Builds the whole listing as one string, one line per drive, in the order the table gives them.
 */
#include "batch/drive_list.h"

namespace batch {

std::string DriveListText(const platform::DriveTable& drives) {
  std::string text;
  for (const platform::Drive& drive : drives.Drives()) {
    text += std::string(1, drive.letter) + ": " + drive.root;
    if (!drive.label.empty()) text += " (" + drive.label + ")";
    text += "\n";
  }
  return text;
}

}  // namespace batch
