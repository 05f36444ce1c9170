#pragma once
// The one way from a drive-letter path to what stands there. A walk goes level by level from the
// drive's root directory, never following a symbolic link below the root (the root itself may be
// one), so every depth that the file system holds is reached and nothing outside the drive is
// looked at, written or deleted.
//
// A walk keeps the directories of the last path it reached on each drive open, so the next path
// in the same directory costs one look at its last name, and a path in a neighbouring directory
// opens only the levels that differ (sorted rows share their leading levels). A directory
// renamed or replaced meanwhile is therefore still the one that was opened; a directory removed
// meanwhile holds nothing. A look at a directory that the walk holds open may keep it open, but
// only while its name still names it: the looks inside it that follow answer for what stands
// there now. The levels it keeps open count against a budget of handles: when that
// is short, or the process has no descriptor left, the walk closes the levels far above the one
// it stands in and reopens them by name when it goes back up (a reopened level that is another
// directory by now is taken as a fresh walk would take it). A job keeps one walk for its run; a
// one-off look makes its own.
// One thread at a time.
#include <memory>
#include <string>
#include <string_view>

#include "platform/drives/drive_table.h"
#include "platform/walking/file_entry.h"

namespace platform {

class HandleBudget;

// What a look at a path can tell.
enum class Presence {
  Found,   // an entry stands there (a link or a special file as itself)
  Absent,  // the system said a level does not exist, or a plain file stands where a directory
           // level should be: nothing can stand there
  Unknown  // a level could not be looked at: a symbolic link on the way, no access, an input or
           // network error, a drive that cannot be opened, a text that names no path of a drive
};

class PathWalk {
 public:
  // An open directory of the walk, for the platform's own operations; its content belongs to
  // the system's implementation.
  struct Level;

  // The drive table and the budget outlive the walk; without a budget it has one of its own.
  explicit PathWalk(const DriveTable& drives, HandleBudget* handles = nullptr);
  ~PathWalk();
  PathWalk(const PathWalk&) = delete;
  PathWalk& operator=(const PathWalk&) = delete;

  const DriveTable& Drives() const;

  // The entry at path, as a directory search yields it (a trailing backslash names the
  // directory itself, "g:\" the drive's root); filled only when found.
  Presence Look(std::string_view path, FileEntry& entry);

  // Creates every missing directory level of the directory text dir, from the drive's root
  // down. True when dir then stands as a directory reached without a link.
  bool MakeDirectories(std::string_view dir);

  // The open directory named by the directory text dir, or nullptr (why then says what kept
  // it). Valid until the next call on this walk.
  const Level* Directory(std::string_view dir, Presence& why);

  // The open directory that holds the last name of path, and that name in native form; nullptr
  // when path has no last name or its directory cannot be reached (why says what kept it).
  // Valid until the next call on this walk.
  const Level* Parent(std::string_view path, std::string& nativeName, Presence& why);

  // Closes every directory it keeps open but the drives' roots, for a caller short of handles;
  // the next lookups reopen what they need from the roots.
  void GiveBackLevels();

 private:
  // The open directory of the first depth names of native (the levels of path); with create, a
  // missing level is made. Each system's own; the lookups above are built on it.
  Level* Reach(std::string_view path, const DriveTable::NativePath& native, std::size_t depth,
               bool create, Presence& why);

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
