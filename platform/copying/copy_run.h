#pragma once
// The copies the update pass makes on a drive. Paths are in drive-letter form, reached through a
// walk (see PathWalk): a directory level below the drive's root that is a symbolic link is never
// followed, the operation fails instead; any depth is reached. Re-entrant: job threads and the
// user-interface thread call them at once, each with a walk of its own.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/system/handle_budget.h"
#include "platform/versions/version_store.h"
#include "platform/walking/path_walk.h"

namespace platform {

struct PendingCopy;  // the system's own: what a made copy holds until its run counts it

// A counted copy that is not known to be on the disk, name included: the sync that should have
// made its data, or its name and stamp, durable failed, or it could not take its name once
// synced; or an end request came before its run was synced (stopped: no failure of its own, it
// is simply not done). A new file then never shows, or shows with the oldest time stamp; a
// replaced one keeps the oldest stamp, so the next pass copies it again.
struct LostCopy {
  std::size_t number;  // which of the run's counted copies it was: 0 for the first
  std::string source;
  std::string target;
  std::string reason;  // the system's words; empty when stopped
  bool stopped = false;
};

// A copy that CopyRun::MakeCopy made, until its run counts it (CopyRun::Add). One dropped
// uncounted stays as it was made: a new file that waits for its name leaves nothing; one named at
// once is complete, but with the oldest time stamp, so the next pass copies it again. It holds a
// handle of its run's budget, which must outlive it.
class MadeCopy {
 public:
  MadeCopy();
  ~MadeCopy();
  MadeCopy(MadeCopy&& other) noexcept;
  MadeCopy& operator=(MadeCopy&& other) noexcept;

 private:
  friend class CopyRun;
  std::unique_ptr<PendingCopy> copy_;
};

// The bytes of data that a run's copies have written so far, from every copying thread: bumped
// once a chunk, read by whoever shows how far the copies have come.
using ByteCounter = std::atomic<std::uint64_t>;

inline void CountWritten(ByteCounter* written, std::uint64_t bytes) {
  if (written) written->fetch_add(bytes, std::memory_order_relaxed);
}

// A run of copies whose data reaches the disk together, as a pass makes them.
// Copy copies source over target (replacing it unless it is read-only). Never in place: the data
// goes to a file beside the target (without a name, or with a temporary one), takes the source's
// permission bits and the oldest time stamp there is, and takes the target's name only when
// complete. A new file on a file system that makes files without a name takes its permission bits,
// stamp and name only once the run is synced: until then nothing of it shows, and a name taken
// meanwhile makes it lost (see LostCopy). On failure the old target is untouched and no temporary
// file remains, and reason (when given) tells why. A source that is a symbolic link is mirrored as
// a link with the same text, never followed; any other source that is no plain file fails at once.
// A copy's stamp (both times set, as cp -a does) counts only once read back from the new file:
// one the target did not keep within two seconds fails the copy (kStampNotKeptText), a named copy
// then keeps the oldest stamp. A source larger than the target's kind of file system holds
// (FAT32) fails before any data is written; a link onto a file system without links fails with
// kNoLinksText. The reasons of common failures are in Italian (see CopyFailureText).
// Until the run has synced the file systems written to, a copy is missing or counts as out of date,
// so one that a crash emptied is copied again. Flush (at the latest when the run ends, or when many
// copies wait, or when the budget of handles has none free for one more) syncs, then gives each
// copy its source's last-write time (and a new file its name); the next sync (of the next copies
// waiting, or a last one when the run ends) makes names and stamps durable, so that a copy
// handed to no lost handler is on the disk, name and stamp included, once its run is done; a copy
// whose sync failed is handed to the lost handler instead, as is every one dropped by a stop. A
// copy that finds no descriptor free is tried again when the waiting copies are synced and the
// walk has closed the levels it can reopen. The first copy into a directory removes the temporary
// files that an earlier run cut short left there (this run's own name pattern only). stopRequested,
// when set, is asked between chunks of data: once it says yes, a copy under way fails
// ("interrupted") leaving the old target, and Flush no longer waits for the disk: the copies not
// yet synced keep the oldest stamp (a new file waiting for its name takes it then) and go to the
// lost handler as stopped; the run already being synced is finished. With versions, a target that a
// copy replaces goes into their run folder (see VersionStore) once the copy's data is on the disk,
// never copied; when it cannot go there, the copy fails and the old target stays. The run's sync of
// a file system served by a driver of this machine from a block device (exfat-fuse, ntfs-3g) is
// one file's sync, which has the driver write out all it holds, and a flush of the device. On a
// file system whose sync reaches the disk neither way (a network share, a driver of no device of
// its own), each copy is synced on its own before it takes its name instead. Each chunk of data
// written is added to written, when given, as it is written (a copy that then fails keeps its
// count). Thread contract: the run's own thread calls Copy, Add, MakeRoom and Flush, and uses the
// versions only through the run meanwhile; MakeCopy may run on several threads at once, each with
// its own walk.
class CopyRun {
 public:
  using StopRequest = std::function<bool()>;
  using LostHandler = std::function<void(const LostCopy&)>;

  // The budget, the versions and the counter outlive the run; without a budget it has one of its
  // own.
  explicit CopyRun(StopRequest stopRequested = {}, LostHandler lost = {},
                   HandleBudget* handles = nullptr, VersionStore* versions = nullptr,
                   ByteCounter* written = nullptr);
  ~CopyRun();  // flushes
  CopyRun(const CopyRun&) = delete;
  CopyRun& operator=(const CopyRun&) = delete;

  // What the caller saw at the target's place just before: Missing spares the copy its own look
  // there (a round trip onto a network drive); a name taken meanwhile still makes the naming fail
  // rather than replace it.
  enum class TargetSeen { NotLooked, Missing };

  bool Copy(PathWalk& walk, std::string_view source, std::string_view target,
            std::string* reason = nullptr, TargetSeen seen = TargetSeen::NotLooked);
  void Flush();

  // Whether a copy's target held none of the permission bits its source has (it refused them as
  // unsupported, or showed others): such a copy stands all the same, once its data, name and
  // stamp are right.
  bool PermissionsNotKept() const;

  // What MakeCopy came to.
  enum class Making { Made, Failed };
  // What a copy lacks: a handle of the budget (the run's copies waiting hold them), or a
  // descriptor of the process (the system refused one).
  enum class Room { Handle, Descriptors };
  // Asked by a copy that lacks room, for a handle to hold its file by: the run's own thread
  // makes room (MakeRoom) and answers, the copy waiting meanwhile.
  using RoomRequest = std::function<HandleShare(Room lacking)>;
  // Makes the copy as Copy does, into made, but leaves it out of the run until Add counts it. A
  // copy that lacks room asks askRoom, then goes on (again from its walk's root for want of
  // descriptors, as RetriedWithRoom does); without askRoom, a handle is counted over the budget.
  // Never fails for a lack of room that the run can make.
  Making MakeCopy(PathWalk& walk, std::string_view source, std::string_view target, MadeCopy& made,
                  std::string& reason, TargetSeen seen = TargetSeen::NotLooked,
                  const RoomRequest& askRoom = {});
  // The run's own thread: syncs the copies waiting (for Descriptors, until the disk has them), so
  // that their handles come free, and gives a handle for a copy; one counted over the budget when
  // still none is free.
  HandleShare MakeRoom(Room lacking);
  // Counts a copy that MakeCopy made into the run, as Copy counts its own: in the order in which
  // the copies are to be numbered.
  void Add(MadeCopy made);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
