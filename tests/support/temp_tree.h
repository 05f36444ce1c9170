#pragma once
// A temporary directory tree for tests, removed with everything in it when the object dies.
// Paths given to the helpers are relative to the tree's root ("src/a/b.txt"), of any length;
// parent directories are created as needed. Use from one thread.
#include <ctime>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/drives/drive_table.h"

namespace testsupport {

class TempTree {
 public:
  TempTree();   // creates a fresh directory in the system's temporary directory
  ~TempTree();  // removes it, read-only entries included
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& Root() const { return root_; }
  // root, the system's separator, relative ("/" in it stands for the separator)
  std::string Native(const std::string& relative) const;

  // A file with the given content; when mtime is not 0 it becomes the last-write time.
  void File(const std::string& relative, const std::string& content = "", std::time_t mtime = 0);
  void Dir(const std::string& relative);
  void Symlink(const std::string& relative, const std::string& linkTarget);
  void Fifo(const std::string& relative);  // Windows has none: throws there
  // Renames from to to (the parent of to must exist) as a process that the system's sharing
  // rules do not bind would, such as the server side of a network share: Windows refuses to
  // rename a directory that a walk holds, but such a process does not ask. A plain rename on
  // POSIX, which has no such rules; under Wine, from the Unix side. False when it fails or no
  // such process can be had (Windows itself).
  bool RenameAsOutsider(const std::string& from, const std::string& to);
  // Whether the system shows the entry at relative as a link. Wine shows a Unix link to a file
  // as that file, so what a test says of such links cannot be checked there.
  bool ShowsAsLink(const std::string& relative) const;
  void SetReadOnly(const std::string& relative, bool readOnly = true);
  void SetMtime(const std::string& relative, std::time_t mtime);

  std::string Read(const std::string& relative) const;  // whole content; throws when missing
  bool Exists(const std::string& relative) const;       // lstat: a dangling link exists
  // Names in the directory (not "." and ".."), sorted.
  std::vector<std::string> List(const std::string& relative = "") const;

  // Drive letters bound to subdirectories of the tree (created when missing), e.g.
  // Drives({{'d', "src"}, {'g', "dst"}}); "" binds the tree's root.
  platform::DriveTable Drives(std::initializer_list<std::pair<char, std::string>> letters);

 private:
  std::string root_;
};

// The same drives, the one of letter with count copies in flight onto it (what its settings key
// "x.parallel" gives).
platform::DriveTable WithCopiesInFlight(const platform::DriveTable& drives, char letter, int count);

}  // namespace testsupport
