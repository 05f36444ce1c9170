#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/copying/copy_failure_text.h"
#include "platform/copying/copy_finish_p.h"
#include "platform/copying/copy_run.h"
#include "platform/copying/copy_syncer_p.h"
#include "platform/copying/kept_metadata_p.h"
#include "platform/copying/lent_directory_p.h"
#include "platform/copying/pending_copy_p.h"
#include "platform/copying/run_sync_p.h"
#include "platform/copying/temp_file.h"
#include "platform/copying/write_all.h"
#include "platform/drives/mount_table.h"
#include "platform/removing/version_moves_p.h"
#include "platform/system/handle_budget.h"
#include "platform/system/once_per_key_p.h"
#include "platform/system/open_file_limit.h"
#include "platform/system/unique_fd.h"
#include "platform/walking/directory_part.h"
#include "platform/walking/path_walk_level_posix_p.h"

namespace platform {
namespace {

// A file path never ends in a backslash; "g:\usr\a\" names no file.
bool NamesFile(std::string_view path) { return !path.empty() && path.back() != '\\'; }

bool IsReadOnly(const struct stat& info) { return (info.st_mode & S_IWUSR) == 0; }

std::string SystemText(int error) { return std::system_category().message(error); }

// The row's reason for a failure the system tells by error.
std::string FailureText(int error) {
  return CopyFailureText(std::error_code(error, std::system_category()));
}

// Data moves in chunks of this size, so that an end request is seen within one chunk's time
// even on a slow drive.
constexpr std::size_t kChunk = std::size_t{4} << 20;
// Plain reads and writes go where the kernel cannot copy: onto FUSE drives of a few MB/s (a
// FAT32 stick), where a stop is asked after each megabyte so that it lands within a second.
constexpr std::size_t kReadWriteChunk = std::size_t{1} << 20;

bool Stopped(const CopyRun::StopRequest& stopRequested) {
  if (!stopRequested || !stopRequested()) return false;
  errno = ECANCELED;
  return true;
}

bool CopyByReadWrite(int from, int to, const CopyRun::StopRequest& stopRequested,
                     ByteCounter* written) {
  char buffer[1 << 16];
  std::size_t sinceAsked = 0;
  for (;;) {
    if (sinceAsked >= kReadWriteChunk) {
      if (Stopped(stopRequested)) return false;
      sinceAsked = 0;
    }
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    errno = 0;
    if (!WriteAll(to, std::string_view(buffer, static_cast<std::size_t>(got)))) {
      if (errno == 0) errno = ENOSPC;
      return false;
    }
    sinceAsked += static_cast<std::size_t>(got);
    CountWritten(written, static_cast<std::uint64_t>(got));
  }
}

// The kernel copies without a trip through user space where it can (and clones on file systems
// that share blocks), asked for the size the source had when opened: a file of one chunk takes
// one call. Where it cannot, plain reads and writes finish the job from where it stopped. A file
// that lies about its size (some kernel files, which the kernel copies nothing of) is read to its
// real end too; once the kernel has copied data, the known size or the file's end ends the copy.
bool CopyData(int from, int to, off_t size, const CopyRun::StopRequest& stopRequested,
              ByteCounter* written) {
  bool kernelCopied = false;
  off_t left = size;
  for (;;) {
    if (kernelCopied && left <= 0) return true;
    if (Stopped(stopRequested)) return false;
    const std::size_t wanted = left > 0 ? std::min(static_cast<std::size_t>(left), kChunk) : kChunk;
    const ssize_t copied = copy_file_range(from, nullptr, to, nullptr, wanted, 0);
    if (copied > 0) {
      kernelCopied = true;
      left -= copied;
      CountWritten(written, static_cast<std::uint64_t>(copied));
      continue;
    }
    if (copied == 0 && kernelCopied) return true;
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
      return false;
    }
    return CopyByReadWrite(from, to, stopRequested, written);
  }
}

constexpr timespec kOldest{0, 0};

// Why a step failed, for the caller's reason; always returns nothing.
std::nullopt_t Fail(std::string& reason, std::string text) {
  reason = std::move(text);
  return std::nullopt;
}

std::nullopt_t FailWithErrno(std::string& reason) { return Fail(reason, FailureText(errno)); }

// The reason of a finishing step that failed with error, or (error 0) whose stamp the target did
// not keep.
std::string FinishFailureText(int error) {
  return error != 0 ? FailureText(error) : kStampNotKeptText;
}

// A file system without symbolic links refuses to make one in these ways.
bool HoldsNoLinks(int error) { return error == EPERM || error == ENOSYS || error == EOPNOTSUPP; }

// What naming an entry does to its stamp on a file system, once a copy has found out: some
// drivers (fusefat) date an entry anew when it is renamed.
enum class NamingStamp { Unknown, Kept, Renewed };

// Where a run's replaced targets go, shared by the threads that make its copies.
struct KeptVersions {
  VersionStore* store = nullptr;  // none: replaced targets are not kept
  std::mutex lock;                // the store serves one thread at a time
  bool exchangeMissing = false;   // under the lock: the file system has no atomic exchange
};

// The target side of a copy: its directory (the walk's, valid until the walk moves on), its
// native name, and whether a replaceable entry stands there.
struct TargetSlot {
  const PathWalk::Level* level = nullptr;
  std::string name;
  bool replacing = false;
  const RunSync* sync = nullptr;  // how the run's copies on its file system reach the disk
  std::atomic<bool>* noReplaceMissing = nullptr;    // the file system's, where known
  std::atomic<bool>* modeNotKept = nullptr;         // the run's: set when a copy's bits were lost
  std::atomic<NamingStamp>* namingStamp = nullptr;  // the file system's
  std::string_view path;                            // the target's drive-letter path
  KeptVersions* versions = nullptr;                 // where a replaced target goes
  HandleBudget* handles = nullptr;                  // the run's, for a directory lent to a copy

  int Dir() const { return level->fd.Get(); }
  // The copy's data is synced on its own before it is named.
  bool SyncEach() const { return sync->way == RunSync::Way::EachFile; }
  // A link is stamped at once: only a file's descriptor carries the run's sync to a driver.
  bool StampLinkAtOnce() const { return sync->way != RunSync::Way::WholeSystem; }
  dev_t Device() const { return level->device; }
};

bool KeepsVersion(const TargetSlot& slot) {
  return slot.replacing && slot.versions && slot.versions->store;
}

// Gives the complete temporary entry the target's name: with versions, the old target goes into
// their run folder (the new data is on the disk by then, so a crash never leaves neither).
bool NameTarget(const TargetSlot& slot, const std::string& tempName, std::string& versionFailure) {
  if (!KeepsVersion(slot)) {
    return NameTempEntry(slot.Dir(), tempName, slot.name.c_str(), slot.replacing,
                         slot.noReplaceMissing);
  }
  std::lock_guard lock(slot.versions->lock);
  return NameKeepingVersion(slot.Dir(), tempName, slot.name.c_str(), slot.path,
                            *slot.versions->store, slot.versions->exchangeMissing, versionFailure);
}

std::optional<TargetSlot> OpenTargetSlot(PathWalk& walk, std::string_view target,
                                         CopyRun::TargetSeen seen, std::string& reason) {
  if (!NamesFile(target)) return Fail(reason, "Percorso di destinazione non valido");
  TargetSlot slot;
  Presence why = Presence::Unknown;
  const PathWalk::Level* parent = walk.Parent(target, slot.name, why);
  if (!parent) {
    return Fail(reason, why == Presence::Absent
                            ? SystemText(ENOENT)
                            : "Percorso di destinazione non raggiungibile senza seguire un "
                              "collegamento");
  }
  slot.path = target;
  slot.level = parent;
  // A directory that this walk made held nothing when made, and a target just seen missing is
  // not looked for again: a name taken meanwhile makes the naming fail rather than replace it.
  if (parent->made || seen == CopyRun::TargetSeen::Missing) return slot;
  struct stat info {};
  slot.replacing = fstatat(slot.Dir(), slot.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
  if (!slot.replacing && errno != ENOENT) return FailWithErrno(reason);
  if (slot.replacing && S_ISDIR(info.st_mode)) {
    return Fail(reason, "La destinazione è una cartella");
  }
  if (slot.replacing && !S_ISLNK(info.st_mode) && IsReadOnly(info)) {
    return Fail(reason, "La destinazione è di sola lettura");
  }
  return slot;
}

// A link is mirrored with its own text, never followed; it holds no data, but keeps the oldest
// stamp until the run's sync like any copy, so that a crash never leaves a current-looking one.
// Where the run's sync goes through a file's own, there is no run's sync of a link to wait for: it
// is stamped at once.
std::optional<PendingCopy> MirrorLink(const std::string& text, const struct stat& info,
                                      const TargetSlot& slot, std::string& reason) {
  const int dir = slot.Dir();
  std::string tempName;
  if (!CreateTempLink(dir, text, tempName)) {
    if (!HoldsNoLinks(errno)) return FailWithErrno(reason);
    return Fail(reason, std::string(kNoLinksText) + " (" + SystemText(errno) + ")");
  }
  const CopyFinish finish{
      .fd = dir,
      .link = tempName.c_str(),
      .access = info.st_atim,
      .stamp = slot.StampLinkAtOnce() ? info.st_mtim : kOldest,
      .check = slot.StampLinkAtOnce() ? StampCheck::Stamp : StampCheck::BeforeSource,
      .sourceTime = info.st_mtim};
  std::string versionFailure;
  if (!FinishCopy(finish, [&] { return NameTarget(slot, tempName, versionFailure); })) {
    const int error = errno;
    unlinkat(dir, tempName.c_str(), 0);
    return Fail(reason, versionFailure.empty() ? FinishFailureText(error) : versionFailure);
  }
  // A link holds no data: stamped at once, it waits for no sync.
  if (slot.StampLinkAtOnce()) {
    return PendingCopy{
        .device = slot.Device(), .sync = slot.sync, .synced = true, .sourceTime = info.st_mtim};
  }
  // The sync needs a descriptor that is more than a place in the tree.
  UniqueFd directory(openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.Valid()) return FailWithErrno(reason);
  return PendingCopy{.file = std::move(directory),
                     .linkName = slot.name,
                     .device = slot.Device(),
                     .sync = slot.sync,
                     .sourceTime = info.st_mtim,
                     .sourceAccess = info.st_atim};
}

// The text of the link name in dir; nothing when it cannot be read whole.
std::optional<std::string> ReadLinkText(int dir, const std::string& name, const struct stat& info,
                                        std::string& reason) {
  std::string text(static_cast<std::size_t>(info.st_size) + 1, '\0');
  const ssize_t length = readlinkat(dir, name.c_str(), text.data(), text.size());
  if (length < 0) return FailWithErrno(reason);
  // A link changed since it was examined would have been cut short: it is left for the next pass.
  if (static_cast<std::size_t>(length) >= text.size()) return Fail(reason, SystemText(EAGAIN));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The directory of slot lent to a copy named in it later (the run's budget counts its handle
// while copies hold it), or nothing when the budget has none to spare (the copy is then named
// at once).
std::shared_ptr<const LentDirectory> LendDirectory(const TargetSlot& slot) {
  if (std::shared_ptr<const LentDirectory> lent = slot.level->lent.lock()) return lent;
  HandleShare share = slot.handles->TryTake();
  if (!share) return nullptr;
  UniqueFd duplicate(fcntl(slot.Dir(), F_DUPFD_CLOEXEC, 0));
  if (!duplicate.Valid()) return nullptr;
  auto lent =
      std::make_shared<const LentDirectory>(LentDirectory{std::move(share), std::move(duplicate)});
  slot.level->lent = lent;
  return lent;
}

// Removes the temporary file of a failed copy, emptied and closed first: a driver may keep the
// space of an open file (ntfs-3g even refuses to remove one on a full volume), and a full disk
// must get back what the failed copy took. Empty when it has gone; else what the row's reason
// adds, naming the file left behind.
std::string RemoveTempFile(int dir, const std::string& tempName, UniqueFd& file) {
  if (file.Valid()) {
    // Emptied even where the close fails: the removal below tells whether the file went.
    static_cast<void>(ftruncate(file.Get(), 0));
    file.Close();
  }
  if (unlinkat(dir, tempName.c_str(), 0) == 0 || errno == ENOENT) return {};
  const int error = errno;
  struct stat info {};
  if (fstatat(dir, tempName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) return {};
  return "; file temporaneo rimasto: " + tempName + " (" + SystemText(error) + ")";
}

// A copy stamped before its name still holds its source's time once named, or is stamped again
// by name. One that cannot hold it fails (reason), keeping its data but the oldest stamp, so that
// the next pass copies it again; where even that stamp does not hold, it is removed rather than
// left looking current.
bool StampHeldThroughName(const TargetSlot& slot, const struct stat& info, std::string& reason) {
  const int dir = slot.Dir();
  std::atomic<NamingStamp>& naming = *slot.namingStamp;
  if (naming == NamingStamp::Kept) return true;
  struct stat named {};
  if (naming == NamingStamp::Unknown && ReadBack(dir, slot.name, named) &&
      HoldsTime(named, info.st_mtim)) {
    naming = NamingStamp::Kept;
    return true;
  }
  naming = NamingStamp::Renewed;
  CopyFinish again{.fd = dir,
                   .link = slot.name.c_str(),
                   .access = info.st_atim,
                   .stamp = info.st_mtim,
                   .check = StampCheck::Stamp};
  if (FinishAttributes(again)) return true;
  reason = kStampNotKeptText;
  again.stamp = kOldest;
  again.check = StampCheck::BeforeSource;
  again.sourceTime = info.st_mtim;
  if (!FinishAttributes(again)) unlinkat(dir, slot.name.c_str(), 0);
  return false;
}

// The data in a file beside the target that has not its name yet, the source's permission bits,
// the oldest time stamp there is, then the name. A new target is written into a file without a
// name, named by a link once complete (a link never replaces a file that appeared meanwhile: the
// copy then fails); it costs the directory one entry instead of a temporary name, a rename and a
// removal. Where the run's sync reaches the disk, such a file takes its permission bits, stamp and
// name only once synced, on the syncing thread (see PendingCopy). An existing target, or a file
// system without such files, gets a temporary name that then takes the target's name (where none
// stood, never over an entry that appeared meanwhile). The data is synced before the name when
// the file system's own sync would not reach the disk, and before an old target goes into the
// versions.
std::optional<PendingCopy> CopyFile(int in, const struct stat& info, const TargetSlot& slot,
                                    const CopyRun::StopRequest& stopRequested, ByteCounter* written,
                                    std::string& reason) {
  const int dir = slot.Dir();
  constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;
  UniqueFd out = slot.replacing ? UniqueFd() : CreateUnnamedFile(dir, kOwnerOnly);
  const bool unnamed = out.Valid();
  std::string tempName;
  if (!unnamed) out = CreateTempFile(dir, kOwnerOnly, tempName);
  if (!out.Valid()) return FailWithErrno(reason);
  // A copy synced before its name takes its source's stamp at once; where the run's sync does
  // not reach the disk, one with a temporary name is closed before it: nothing of it is left for
  // the run's sync. Elsewhere it stays open for the run's sync of its name. On a network share
  // each step is a round trip, which the copies in flight then take together.
  const bool syncNow = slot.SyncEach() || KeepsVersion(slot);
  if (unnamed && !syncNow) {
    if (std::shared_ptr<const LentDirectory> nameDirectory = LendDirectory(slot)) {
      if (!CopyData(in, out.Get(), info.st_size, stopRequested, written))
        return FailWithErrno(reason);
      return PendingCopy{.file = std::move(out),
                         .device = slot.Device(),
                         .sync = slot.sync,
                         .sourceTime = info.st_mtim,
                         .sourceAccess = info.st_atim,
                         .nameDirectory = std::move(nameDirectory),
                         .laterName = slot.name,
                         .mode = info.st_mode & 0777,
                         .modeNotKept = slot.modeNotKept};
    }
  }
  // The stamp is read back before the copy takes its name: one that the target did not keep
  // (a driver that answers success and keeps nothing, a date it cannot hold) fails the copy,
  // which then leaves the old target as it was.
  std::string versionFailure;
  const CopyFinish finish{.fd = out.Get(),
                          .mode = info.st_mode & 0777,
                          .sync = syncNow,
                          .access = info.st_atim,
                          .stamp = syncNow ? info.st_mtim : kOldest,
                          .check = syncNow ? StampCheck::Stamp : StampCheck::BeforeSource,
                          .sourceTime = info.st_mtim,
                          .modeNotKept = slot.modeNotKept};
  const bool named =
      CopyData(in, out.Get(), info.st_size, stopRequested, written) && FinishCopy(finish, [&] {
        if (unnamed) return NameUnnamedFile(out.Get(), dir, slot.name.c_str());
        return (!slot.SyncEach() || out.Close()) && NameTarget(slot, tempName, versionFailure);
      });
  if (!named) {
    const int error = errno;
    std::string why = versionFailure.empty() ? FinishFailureText(error) : versionFailure;
    if (!unnamed) why += RemoveTempFile(dir, tempName, out);
    return Fail(reason, std::move(why));
  }
  if (!unnamed && syncNow && !StampHeldThroughName(slot, info, reason)) return std::nullopt;
  return PendingCopy{.file = std::move(out),
                     .device = slot.Device(),
                     .sync = slot.sync,
                     .synced = syncNow,
                     .sourceTime = info.st_mtim,
                     .sourceAccess = info.st_atim};
}

}  // namespace

struct CopyRun::State {
  State(StopRequest stop, LostHandler lostHandler, HandleBudget* given, VersionStore* kept,
        ByteCounter* counter)
      : stopRequested(std::move(stop)),
        lost(std::move(lostHandler)),
        written(counter),
        ownHandles(given ? nullptr : std::make_unique<HandleBudget>()),
        handles(given ? *given : *ownHandles) {
    versions.store = kept;
  }

  StopRequest stopRequested;
  LostHandler lost;
  ByteCounter* written;  // none: the bytes are not counted
  std::unique_ptr<HandleBudget> ownHandles;
  HandleBudget& handles;
  KeptVersions versions;
  // Copies held open in one run: a quarter of the budget, at most 4096 (while one run is synced,
  // the next fills). Each sync costs a journal commit and a flush of the disk of its own, whatever
  // the run's size: a longer run syncs the same data sooner.
  const std::size_t mostWaiting = std::clamp<std::size_t>(handles.Size() / 4, 1, 4096);
  std::vector<PendingCopy> waiting;
  std::size_t named = 0;  // copies named so far
  // Copies that an end request left unsynced: handed over once the syncer's run under way (of
  // earlier copies) has been.
  std::vector<LostCopy> lostAtEnd;

  // The directories whose stray temporary files an earlier run left are removed, once a run; a
  // copying thread waits while another removes them, rather than write one beside them.
  OncePerKey<std::string> cleanedDirectories;
  // What the copying threads learnt of each file system, under the lock.
  std::mutex fileSystemsLock;
  struct FileSystemTraits {
    RunSync sync;                              // how the run's copies reach its disk
    std::optional<std::uint64_t> largestFile;  // what its kind holds, where that is a limit
    std::atomic<bool> noReplaceMissing{false};
    std::atomic<NamingStamp> namingStamp{NamingStamp::Unknown};
  };
  std::atomic<bool> modeNotKept{false};  // a copy's target held no permission bits
  std::unordered_map<dev_t, FileSystemTraits> fileSystems;

  CopySyncer syncer;  // last, so that it ends first: it may still hold a run

  std::optional<PendingCopy> CopyUnstamped(PathWalk& walk, std::string_view source,
                                           std::string_view target, TargetSeen seen,
                                           std::string& reason);
  // What the copies learn of the file system of the directory dir on device, once a run.
  FileSystemTraits& TraitsOf(dev_t device, int dir);
  // Numbers a made copy and lets it wait for the run's sync.
  void Count(PendingCopy copy);
  // Hands the waiting copies to the syncer, unless an end request drops them (they keep the
  // oldest stamp, so the next pass copies them again; a new file takes its name now, as one named
  // at once would have; each is handed over as stopped); with wait, until the disk has them all.
  // Either way, the copies lost so far go to the lost handler, in order, on this thread.
  void SyncWaiting(bool wait);
};

CopyRun::State::FileSystemTraits& CopyRun::State::TraitsOf(dev_t device, int dir) {
  {
    std::lock_guard lock(fileSystemsLock);
    if (const auto known = fileSystems.find(device); known != fileSystems.end()) {
      return known->second;
    }
  }
  RunSync sync = RunSyncOf(dir, device);
  const std::optional<std::uint64_t> largestFile =
      LargestFile(FileSystemKindOfDevice(major(device), minor(device)));
  std::lock_guard lock(fileSystemsLock);
  const auto [place, first] = fileSystems.try_emplace(device);
  if (first) {
    place->second.sync = std::move(sync);
    place->second.largestFile = largestFile;
  }
  return place->second;
}

std::optional<PendingCopy> CopyRun::State::CopyUnstamped(PathWalk& walk, std::string_view source,
                                                         std::string_view target, TargetSeen seen,
                                                         std::string& reason) {
  if (!NamesFile(source)) return Fail(reason, "Percorso di origine non valido");
  // The source is opened (or its link read) before the walk moves on to the target: both may
  // lie on one drive.
  std::string name;
  Presence why = Presence::Unknown;
  const PathWalk::Level* sourceDir = walk.Parent(source, name, why);
  if (!sourceDir) {
    return Fail(reason, why == Presence::Absent ? SystemText(ENOENT) : kSourceUnreachableText);
  }
  // No link is followed and a FIFO or device opens without waiting.
  UniqueFd in(
      openat(sourceDir->fd.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  const bool examined = in.Valid() ? fstat(in.Get(), &info) == 0
                                   : errno == ELOOP && fstatat(sourceDir->fd.Get(), name.c_str(),
                                                               &info, AT_SYMLINK_NOFOLLOW) == 0;
  if (!examined) return FailWithErrno(reason);
  if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
    return Fail(reason, "L'origine non è né un file né un collegamento");
  }
  std::optional<std::string> linkText;
  if (S_ISLNK(info.st_mode)) {
    linkText = ReadLinkText(sourceDir->fd.Get(), name, info, reason);
    if (!linkText) return std::nullopt;
  }

  std::optional<TargetSlot> slot = OpenTargetSlot(walk, target, seen, reason);
  if (!slot) return std::nullopt;
  slot->versions = &versions;
  slot->handles = &handles;
  FileSystemTraits& traits = TraitsOf(slot->Device(), slot->Dir());
  slot->sync = &traits.sync;
  slot->noReplaceMissing = &traits.noReplaceMissing;
  slot->modeNotKept = &modeNotKept;
  slot->namingStamp = &traits.namingStamp;
  // A file larger than the target's kind holds is refused before it fills the disk in vain.
  if (!linkText && traits.largestFile &&
      static_cast<std::uint64_t>(info.st_size) > *traits.largestFile) {
    return Fail(reason, "file troppo grande per FAT32");
  }
  cleanedDirectories.Do(std::string(DirectoryPart(target)),
                        [&] { RemoveStrayTempFiles(slot->Dir()); });
  std::optional<PendingCopy> copy =
      linkText ? MirrorLink(*linkText, info, *slot, reason)
               : CopyFile(in.Get(), info, *slot, stopRequested, written, reason);
  if (copy) {
    // A link's text is all it holds: what it writes, for whoever counts the bytes.
    if (linkText) CountWritten(written, linkText->size());
    copy->source = source;
    copy->target = target;
    copy->syncedWhole = !slot->SyncEach();
  }
  return copy;
}

void CopyRun::State::Count(PendingCopy copy) {
  copy.number = named++;
  waiting.push_back(std::move(copy));
  if (waiting.size() >= mostWaiting) SyncWaiting(false);
}

MadeCopy::MadeCopy() = default;
MadeCopy::~MadeCopy() = default;
MadeCopy::MadeCopy(MadeCopy&& other) noexcept = default;
MadeCopy& MadeCopy::operator=(MadeCopy&& other) noexcept = default;

CopyRun::CopyRun(StopRequest stopRequested, LostHandler lost, HandleBudget* handles,
                 VersionStore* versions, ByteCounter* written)
    : state_(std::make_unique<State>(std::move(stopRequested), std::move(lost), handles, versions,
                                     written)) {}

CopyRun::~CopyRun() { Flush(); }

bool CopyRun::Copy(PathWalk& walk, std::string_view source, std::string_view target,
                   std::string* reason, TargetSeen seen) {
  MadeCopy made;
  std::string why;
  if (MakeCopy(walk, source, target, made, why, seen,
               [this](Room room) { return MakeRoom(room); }) != Making::Made) {
    if (reason) *reason = std::move(why);
    return false;
  }
  Add(std::move(made));
  return true;
}

HandleShare CopyRun::MakeRoom(Room room) {
  // Each waiting copy holds its file open, to stamp exactly the file it wrote: the copies waiting
  // are synced now, a shorter run; for want of descriptors, until the disk has them all.
  if (room == Room::Descriptors) {
    state_->SyncWaiting(true);
  } else if (!state_->waiting.empty()) {
    state_->SyncWaiting(false);
  }
  HandleShare share = state_->handles.TryTake();
  return share ? std::move(share) : state_->handles.Take();
}

CopyRun::Making CopyRun::MakeCopy(PathWalk& walk, std::string_view source, std::string_view target,
                                  MadeCopy& made, std::string& reason, TargetSeen seen,
                                  const RoomRequest& askRoom) {
  HandleShare share = state_->handles.TryTake();
  if (!share) share = askRoom ? askRoom(Room::Handle) : state_->handles.Take();
  std::optional<PendingCopy> copy;
  const auto makeCopy = [&] {
    copy = state_->CopyUnstamped(walk, source, target, seen, reason);
    return copy.has_value();
  };
  // A copy that found no descriptor free goes again when the run and the walk have given back
  // what they hold: no row fails for want of a handle while the job keeps many open. The walk's
  // levels go first, so that the other threads can use them while this one waits.
  const auto giveBack = [&] {
    walk.GiveBackLevels();
    static_cast<void>(askRoom(Room::Descriptors));
  };
  if (askRoom ? !RetriedWithRoom(makeCopy, giveBack) : !makeCopy()) return Making::Failed;
  // A copy that holds nothing open gives its handle back at once: many such copies can then be
  // made ahead of their turn onto a network drive.
  if (copy->file.Valid()) copy->share = std::move(share);
  made.copy_ = std::make_unique<PendingCopy>(std::move(*copy));
  return Making::Made;
}

void CopyRun::Add(MadeCopy made) {
  if (made.copy_) state_->Count(std::move(*made.copy_));
}

void CopyRun::Flush() { state_->SyncWaiting(true); }

bool CopyRun::PermissionsNotKept() const { return state_->modeNotKept; }

void CopyRun::State::SyncWaiting(bool wait) {
  std::vector<LostCopy> found;
  if (Stopped(stopRequested)) {
    for (PendingCopy& copy : waiting) {
      std::string failure;
      const bool hasName = !copy.AwaitsName() || copy.Finish(kOldest, false, failure);
      lostAtEnd.push_back({copy.number, std::move(copy.source), std::move(copy.target),
                           std::move(failure), hasName});
    }
    waiting.clear();
  } else if (!waiting.empty()) {
    found = syncer.Start(std::exchange(waiting, {}));
  }
  // The run just started is waited for only at the end.
  if (wait) {
    std::vector<LostCopy> more = syncer.Finish();
    more.insert(more.end(), std::make_move_iterator(lostAtEnd.begin()),
                std::make_move_iterator(lostAtEnd.end()));
    lostAtEnd.clear();
    found.insert(found.end(), std::make_move_iterator(more.begin()),
                 std::make_move_iterator(more.end()));
  }
  if (!lost) return;
  for (const LostCopy& copy : found) lost(copy);
}

}  // namespace platform
