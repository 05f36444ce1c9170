// The drive letters of a temporary tree, the same on every system.
#include <utility>
#include <vector>

#include "support/temp_tree.h"

namespace testsupport {

// Given {'d', "src"}, makes "src" below the root and binds d to its native path. The directories
// vanish with the tree, so the table is of use only while the tree lives.
platform::DriveTable TempTree::Drives(std::initializer_list<std::pair<char, std::string>> letters) {
  std::vector<platform::Drive> drives;
  for (const auto& [letter, relative] : letters) {
    Dir(relative);
    platform::Drive drive;
    drive.letter = letter;
    drive.root = Native(relative);
    drives.push_back(drive);
  }
  return platform::DriveTable(std::move(drives));
}

platform::DriveTable WithCopiesInFlight(const platform::DriveTable& drives, char letter,
                                        int count) {
  // Works on a copy, leaving the given table as it was; a letter that matches no drive changes
  // nothing.
  std::vector<platform::Drive> all = drives.Drives();
  for (platform::Drive& drive : all) {
    if (drive.letter == letter) drive.copiesInFlight = count;
  }
  return platform::DriveTable(std::move(all));
}

}  // namespace testsupport
