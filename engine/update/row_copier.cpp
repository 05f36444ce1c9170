#include "engine/update/row_copier.h"

#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/host/failure_text.h"
#include "engine/paths/paths.h"
#include "engine/paths/probes.h"
#include "engine/update/case_plan.h"
#include "platform/copying/copy_failure_text.h"
#include "platform/system/open_file_limit.h"

namespace engine {
namespace {

// A link or a directory standing in for a plain file, on either side.
constexpr std::uint32_t kNoPlainFile = platform::kDirectory | platform::kSystem;

bool StandsInForPlainFile(const RowLook& source, const RowLook& target) {
  return (target.attributes & kNoPlainFile) && !(source.attributes & kNoPlainFile);
}

// "usr\a.txt" of "g:\usr\a.txt": the levels that the copy makes or names on the drive.
std::string_view PathBelowDriveRoot(std::string_view path) {
  return path.size() >= 3 && path[1] == ':' && path[2] == '\\' ? path.substr(3) : path;
}

}  // namespace

RowCopier::RowCopier(const PassShare& pass, platform::CopyRun::RoomRequest askRoom)
    : pass_(pass), askRoom_(std::move(askRoom)), walk_(std::in_place, pass.drives, &pass.handles) {}

bool RowCopier::LooksCurrent(const RowLook& source, const RowLook& target) {
  return source.presence == platform::Presence::Found &&
         target.presence == platform::Presence::Found && !StandsInForPlainFile(source, target) &&
         !IsNewer(source.time, target.time);
}

std::optional<RowCopier::Result> RowCopier::SettledAhead(const PassShare& pass, int row,
                                                         const RowLook& source,
                                                         const RowLook& target) {
  if (const std::string* refusal = pass.casePlan ? pass.casePlan->Refusal(row) : nullptr) {
    Result refused;
    refused.attempt = Attempt::Failed;
    refused.reason = *refusal;
    return refused;
  }
  // Once the target's disk has gone, nothing more is looked at or written under its root.
  if (pass.driveLost) return DriveGone();
  if (LooksCurrent(source, target)) return Result{};
  return std::nullopt;
}

RowCopier::Result RowCopier::DriveGone() {
  Result gone;
  gone.attempt = Attempt::Failed;
  gone.reason = kDriveGoneText;
  return gone;
}

RowCopier::Result RowCopier::Handle(const std::string& source, const std::string& target,
                                    const RowLook& sourceLook, const RowLook& targetLook,
                                    const std::function<void()>& showCopy) {
  Result result;
  // A name the target's file system cannot hold is refused before anything is made for it; the
  // refusal is the row's reason, whatever a look at such a name came to.
  if (std::optional<std::string> refused =
          platform::RefusedName(pass_.targetKind, PathBelowDriveRoot(target))) {
    result.attempt = Attempt::Failed;
    result.reason = std::move(*refused);
    return result;
  }
  TryRow(source, sourceLook, target, targetLook, false, showCopy, result);
  // A directory kept open may have been removed or replaced meanwhile: the row goes once more
  // from the drives' roots, level by level, before it fails.
  if (result.attempt == Attempt::Failed && !pass_.driveLost && !pass_.stopRequested()) {
    walk_.emplace(pass_.drives, &pass_.handles);
    madeDirectory_.clear();
    int lacking = 0;
    const RowLook sourceAgain = LookWithRoom(source, lacking);
    const RowLook targetAgain = LookWithRoom(target, lacking);
    result = Result{};
    // Only when the run could make no room does the row fail for want of descriptors, and says so.
    if (lacking != 0) {
      result.attempt = Attempt::Failed;
      result.reason = platform::CopyFailureText(std::error_code(lacking, std::system_category()));
      return result;
    }
    TryRow(source, sourceAgain, target, targetAgain, true, showCopy, result);
  }
  return result;
}

void RowCopier::TryRow(const std::string& source, const RowLook& look, const std::string& target,
                       const RowLook& targetLook, bool secondTry,
                       const std::function<void()>& showCopy, Result& result) {
  // A source gone since the scan has no time stamp to compare: it is reported, never copied. One
  // that could not be looked at (a link on the way, no access, no descriptor free) is not said
  // to be gone.
  if (look.presence != platform::Presence::Found) {
    result.attempt = Attempt::Failed;
    result.reason = look.presence == platform::Presence::Absent
                        ? std::make_error_code(std::errc::no_such_file_or_directory).message()
                        : platform::kSourceUnreachableText;
    return;
  }
  // A directory that this walk made holds nothing the pass did not put there: no target is
  // looked for in it.
  const bool inMadeDirectory = !madeDirectory_.empty() && DirOfPath(target) == madeDirectory_;
  const platform::Presence found =
      inMadeDirectory ? platform::Presence::Absent : targetLook.presence;
  // A target that cannot be looked at (a link on a level, no access), or a link or directory
  // standing in for a plain file, would let its time stamp hide a missing copy: the row fails.
  if (found == platform::Presence::Unknown ||
      (found == platform::Presence::Found && StandsInForPlainFile(look, targetLook))) {
    result.attempt = Attempt::Failed;
    result.reason = "Destinazione non raggiungibile, o un collegamento o una cartella";
    return;
  }
  if (secondTry && !inMadeDirectory && LooksCurrent(look, targetLook)) {
    result.attempt = Attempt::Current;
    return;
  }
  // The one place where the guard is asked, before anything is written under the target's root.
  if (pass_.driveLost || pass_.guard.Lost()) {
    pass_.driveLost = true;
    result = DriveGone();
    return;
  }
  if (!inMadeDirectory) {
    const std::string directory = DirOfPath(target);
    platform::Presence why = platform::Presence::Unknown;
    const bool missing = !walk_->Directory(directory, why) && why == platform::Presence::Absent;
    if (MakeDirectories(directory) && missing) madeDirectory_ = directory;
  }
  // A target the looks found missing is not looked for again before the copy.
  const auto seen = found == platform::Presence::Absent ? platform::CopyRun::TargetSeen::Missing
                                                        : platform::CopyRun::TargetSeen::NotLooked;
  if (showCopy) showCopy();
  result.attempt = pass_.copies.MakeCopy(*walk_, source, target, result.made, result.reason, seen,
                                         askRoom_) == platform::CopyRun::Making::Made
                       ? Attempt::Copied
                       : Attempt::Failed;
}

bool RowCopier::WithRoom(const std::function<bool()>& step) {
  if (!askRoom_) {
    errno = 0;
    return step();
  }
  return platform::RetriedWithRoom(step, [this] {
    // Given back before the wait, so that the other threads of the pass can use them meanwhile.
    walk_->GiveBackLevels();
    static_cast<void>(askRoom_(platform::CopyRun::Room::Descriptors));
  });
}

bool RowCopier::MakeDirectories(const std::string& directory) {
  return WithRoom([&] { return walk_->MakeDirectories(directory); });
}

RowLook RowCopier::LookWithRoom(const std::string& path, int& lacking) {
  RowLook look;
  if (!WithRoom([&] {
        look = LookAtPath(*walk_, path, entry_);
        return look.presence != platform::Presence::Unknown;
      }) &&
      platform::OutOfDescriptors(errno)) {
    lacking = errno;
  }
  return look;
}

}  // namespace engine
