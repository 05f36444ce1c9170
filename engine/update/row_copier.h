#pragma once
// One thread's way through the update pass's rows that may be due: the verdict of the looks at
// source and target (decided once, ahead of any copier), the target's missing directories, the
// copy, and a failed row's second try from the drives' roots. Thread contract: each copier serves
// one thread at a time; the copiers of one pass share its copy run, its drive guard and its budget
// of handles.
#include <atomic>
#include <functional>
#include <optional>
#include <string>

#include "engine/update/row_looks.h"
#include "platform/copying/copy_run.h"
#include "platform/drives/drive_guard.h"
#include "platform/drives/drive_table.h"
#include "platform/drives/file_system_kind.h"
#include "platform/system/handle_budget.h"
#include "platform/walking/file_entry.h"
#include "platform/walking/path_walk.h"

namespace engine {

class CasePlan;

// What the copiers of one pass share; it outlives them.
struct PassShare {
  const platform::DriveTable& drives;
  platform::HandleBudget& handles;
  platform::CopyRun& copies;
  const platform::DriveGuard& guard;
  // The one mark of the target's disk found gone, set by the copier that finds it so: from then
  // on no row is handed to a copier, and none settles but as failed for it.
  std::atomic<bool>& driveLost;
  std::function<bool()> stopRequested;
  // The target's kind of file system, whose names the copies keep to.
  platform::FileSystemKind targetKind = platform::FileSystemKind::Other;
  // Onto a target that ignores letter case: the rows that are not to be handled at all.
  const CasePlan* casePlan = nullptr;
};

class RowCopier {
 public:
  enum class Attempt { Current, Copied, Failed };
  struct Result {
    Attempt attempt = Attempt::Current;
    std::string reason;       // why it failed
    platform::MadeCopy made;  // a copy made, for the run to count once the row is settled
  };

  // askRoom: what a copy that lacks room asks for it, the run's own thread answering (see
  // CopyRun::MakeRoom).
  RowCopier(const PassShare& pass, platform::CopyRun::RoomRequest askRoom);

  // Whether the looks alone show the row current: nothing to do, whoever handles it.
  static bool LooksCurrent(const RowLook& source, const RowLook& target);

  // What the pass knows of row row from its looks (the target's as the case plan sees it) before
  // any copier takes it, decided here alone: refused by the case plan, failed for the lost disk,
  // or current (nothing to do); nothing when it is a copier's to handle.
  static std::optional<Result> SettledAhead(const PassShare& pass, int row, const RowLook& source,
                                            const RowLook& target);
  // A row failed because the target's disk has gone.
  static Result DriveGone();

  // Handles the row of source whose target is target, from the looks taken at them, once
  // SettledAhead left it to a copier; its copy is made for the run to count when the row is
  // settled (into the result). showCopy, when given, runs just before the copy, so that the
  // window shows the file being copied.
  Result Handle(const std::string& source, const std::string& target, const RowLook& sourceLook,
                const RowLook& targetLook, const std::function<void()>& showCopy);

 private:
  // Runs step, and again after the run and the walk have given back what they hold while it
  // fails (false) for want of a descriptor (see RetriedWithRoom).
  bool WithRoom(const std::function<bool()>& step);
  // The target's directories, made with room: the copy would find no directory and fail for it.
  bool MakeDirectories(const std::string& directory);
  // The look at path, made with room: a look that found no descriptor free tells nothing of the
  // file. lacking takes the error of one that found none even then.
  RowLook LookWithRoom(const std::string& path, int& lacking);
  // One try at the row; a second try (from the drives' roots, with fresh looks) also asks the
  // looks whether the row is current.
  void TryRow(const std::string& source, const RowLook& look, const std::string& target,
              const RowLook& targetLook, bool secondTry, const std::function<void()>& showCopy,
              Result& result);

  const PassShare& pass_;
  const platform::CopyRun::RoomRequest askRoom_;
  // The copier's way to both drives, kept open from row to row; made afresh for a second try.
  std::optional<platform::PathWalk> walk_;
  std::string madeDirectory_;  // the last target directory that this walk made
  platform::FileEntry entry_;  // room for what the second try's looks find
};

}  // namespace engine
