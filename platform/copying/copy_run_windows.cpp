#include <windows.h>

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/copying/copy_failure_text.h"
#include "platform/copying/copy_run.h"
#include "platform/copying/temp_file_windows.h"
#include "platform/removing/version_moves_windows_p.h"
#include "platform/system/once_per_key_p.h"
#include "platform/system/system_reason_windows.h"
#include "platform/system/unique_handle_windows.h"
#include "platform/system/wide_text_windows.h"
#include "platform/walking/entry_checks_windows_p.h"
#include "platform/walking/path_walk_level_windows_p.h"

namespace platform {
namespace {

// A file path never ends in a backslash; "g:\usr\a\" names no file.
bool NamesFile(std::string_view path) { return !path.empty() && path.back() != '\\'; }

// Why a step failed, for the caller's reason; always returns nothing.
std::nullopt_t Fail(std::string& reason, std::string text) {
  reason = std::move(text);
  return std::nullopt;
}

std::nullopt_t FailWithLastError(std::string& reason) {
  return Fail(reason, SystemReason(GetLastError()));
}

// Data moves in pieces of this size; an end request is looked at between them, so it is seen
// within one piece's time even on a slow drive.
constexpr DWORD kPiece = DWORD{1} << 20;

bool CopyData(HANDLE from, HANDLE to, const CopyRun::StopRequest& stopRequested,
              ByteCounter* written) {
  std::vector<char> buffer(kPiece);
  for (;;) {
    if (stopRequested && stopRequested()) {
      SetLastError(ERROR_CANCELLED);
      return false;
    }
    DWORD got = 0;
    if (!ReadFile(from, buffer.data(), kPiece, &got, nullptr)) return false;
    if (got == 0) return true;
    if (!WriteAll(to, std::string_view(buffer.data(), got))) return false;
    CountWritten(written, got);
  }
}

// The bits a copy takes over from its source.
constexpr DWORD kCopiedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                    FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// The source, opened as itself: never through a reparse point.
struct Source {
  UniqueHandle file;
  BY_HANDLE_FILE_INFORMATION info{};
};

std::optional<Source> OpenSource(PathWalk& walk, std::string_view source, std::string& reason) {
  if (!NamesFile(source)) return Fail(reason, "Percorso di origine non valido");
  std::string name;
  Presence why = Presence::Unknown;
  const PathWalk::Level* dir = walk.Parent(source, name, why);
  if (!dir) {
    return Fail(reason, why == Presence::Absent ? SystemReason(ERROR_PATH_NOT_FOUND)
                                                : kSourceUnreachableText);
  }
  const std::wstring path = dir->Child(WideText(name));
  Source opened;
  opened.file = UniqueHandle(CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!opened.file.Valid() || !GetFileInformationByHandle(opened.file.Get(), &opened.info)) {
    return FailWithLastError(reason);
  }
  // Making a symbolic link takes a privilege that ordinary users lack, and following one could
  // copy something from off the drive: a link in the source is reported, not mirrored.
  if (IsReparsePoint(opened.info.dwFileAttributes, path)) {
    return Fail(reason, "L'origine è un collegamento simbolico, che su Windows non viene copiato");
  }
  if (opened.info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    return Fail(reason, "L'origine non è né un file né un collegamento");
  }
  return opened;
}

// Where a run's replaced targets go, shared by the threads that make its copies.
struct KeptVersions {
  VersionStore* store = nullptr;  // none: replaced targets are not kept
  std::mutex lock;                // the store serves one thread at a time
};

// The directory the target goes into (its long path) and the target's own long path, once the
// target is known to be replaceable.
struct TargetSlot {
  std::wstring directory;
  std::wstring path;
  bool replacing = false;            // a file stands there, to be replaced
  std::string_view target{};         // the target's drive-letter path
  KeptVersions* versions = nullptr;  // where a replaced target goes
};

bool KeepVersion(const TargetSlot& slot, const std::wstring& tempPath, std::string& failure) {
  std::lock_guard lock(slot.versions->lock);
  return NameKeepingVersion(tempPath, slot.path, slot.target, *slot.versions->store, failure);
}

std::optional<TargetSlot> OpenTargetSlot(PathWalk& walk, std::string_view target,
                                         CopyRun::TargetSeen seen, std::string& reason) {
  if (!NamesFile(target)) return Fail(reason, "Percorso di destinazione non valido");
  std::string name;
  Presence why = Presence::Unknown;
  const PathWalk::Level* dir = walk.Parent(target, name, why);
  if (!dir) {
    return Fail(reason,
                why == Presence::Absent
                    ? SystemReason(ERROR_PATH_NOT_FOUND)
                    : "Percorso di destinazione non raggiungibile senza seguire un collegamento");
  }
  TargetSlot slot{dir->path, dir->Child(WideText(name))};
  slot.target = target;
  // A directory that this walk made held nothing when made, and a target just seen missing is
  // not looked for again: a name taken meanwhile makes the naming fail rather than replace it.
  if (dir->made || seen == CopyRun::TargetSeen::Missing) return slot;
  const DWORD attributes = GetFileAttributesW(slot.path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (IsAbsence(GetLastError())) return slot;
    return FailWithLastError(reason);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    return Fail(reason, "La destinazione è una cartella");
  }
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    return Fail(reason, "La destinazione è di sola lettura");
  }
  slot.replacing = true;
  return slot;
}

// The data goes to a hidden file beside the target and reaches the disk; only then does it take
// the source's attributes and last-write time, and the target's name in one step that replaces
// the old target (never a file that appeared meanwhile where none stood). A crash leaves either the
// old target or the whole copy, never a half-written file that looks current. With versions, the
// old target goes into their run folder just before the copy takes its name.
bool CopyFileData(const Source& source, const TargetSlot& slot,
                  const CopyRun::StopRequest& stopRequested, ByteCounter* written,
                  std::string& reason) {
  std::wstring tempPath;
  UniqueHandle out = CreateTempFile(slot.directory, FILE_ATTRIBUTE_HIDDEN, tempPath);
  if (!out.Valid()) {
    reason = SystemReason(GetLastError());
    return false;
  }
  FILE_BASIC_INFO stamp{};
  stamp.LastWriteTime.LowPart = source.info.ftLastWriteTime.dwLowDateTime;
  stamp.LastWriteTime.HighPart = static_cast<LONG>(source.info.ftLastWriteTime.dwHighDateTime);
  // No bit at all is written as "normal": a zero would keep the temporary file's hidden bit.
  stamp.FileAttributes = source.info.dwFileAttributes & kCopiedAttributes;
  if (stamp.FileAttributes == 0) stamp.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  const bool keepVersion = slot.replacing && slot.versions && slot.versions->store;
  std::string versionFailure;
  const bool complete =
      CopyData(source.file.Get(), out.Get(), stopRequested, written) &&
      FlushFileBuffers(out.Get()) &&
      SetFileInformationByHandle(out.Get(), FileBasicInfo, &stamp, sizeof stamp) && out.Close() &&
      (keepVersion ? KeepVersion(slot, tempPath, versionFailure)
                   : MoveFileExW(tempPath.c_str(), slot.path.c_str(),
                                 MOVEFILE_WRITE_THROUGH |
                                     (slot.replacing ? MOVEFILE_REPLACE_EXISTING : 0)) != 0);
  if (complete) return true;
  const DWORD error = GetLastError();
  out.Close();
  RemoveTempFile(tempPath);
  reason = versionFailure.empty() ? SystemReason(error) : versionFailure;
  return false;
}

}  // namespace

// Each copy is on the disk before it takes its name, so nothing waits for the run's flush and a
// failed flush fails the copy itself, leaving the old target: no named copy is ever lost.
struct PendingCopy {};

struct CopyRun::State {
  StopRequest stopRequested;
  LostHandler lost;
  ByteCounter* written = nullptr;  // none: the bytes are not counted
  KeptVersions versions;
  // The directories whose stray temporary files an earlier run left are removed, once a run; a
  // copying thread waits while another removes them, rather than write one beside them.
  OncePerKey<std::wstring> cleanedDirectories;
};

MadeCopy::MadeCopy() = default;
MadeCopy::~MadeCopy() = default;
MadeCopy::MadeCopy(MadeCopy&& other) noexcept = default;
MadeCopy& MadeCopy::operator=(MadeCopy&& other) noexcept = default;

// No copy waits holding a handle, so the run needs no budget.
CopyRun::CopyRun(StopRequest stopRequested, LostHandler lost, HandleBudget*, VersionStore* versions,
                 ByteCounter* written)
    : state_(std::make_unique<State>()) {
  state_->stopRequested = std::move(stopRequested);
  state_->lost = std::move(lost);
  state_->written = written;
  state_->versions.store = versions;
}

CopyRun::~CopyRun() { Flush(); }

bool CopyRun::Copy(PathWalk& walk, std::string_view source, std::string_view target,
                   std::string* reason, TargetSeen seen) {
  MadeCopy made;
  std::string why;
  if (MakeCopy(walk, source, target, made, why, seen) == Making::Made) return true;
  if (reason) *reason = std::move(why);
  return false;
}

// No copy waits holding a handle: there is never room to make.
HandleShare CopyRun::MakeRoom(Room) { return {}; }

CopyRun::Making CopyRun::MakeCopy(PathWalk& walk, std::string_view source, std::string_view target,
                                  MadeCopy&, std::string& reason, TargetSeen seen,
                                  const RoomRequest&) {
  // The source is opened before the walk moves on to the target: both may lie on one drive.
  std::optional<Source> opened = OpenSource(walk, source, reason);
  std::optional<TargetSlot> slot;
  if (opened) slot = OpenTargetSlot(walk, target, seen, reason);
  if (!slot) return Making::Failed;
  slot->versions = &state_->versions;
  state_->cleanedDirectories.Do(slot->directory, [&] { RemoveStrayTempFiles(slot->directory); });
  return CopyFileData(*opened, *slot, state_->stopRequested, state_->written, reason)
             ? Making::Made
             : Making::Failed;
}

void CopyRun::Add(MadeCopy) {}

void CopyRun::Flush() {}

// The system's copy keeps the read-only attribute wherever the volume holds one; there are no
// other permission bits to lose.
bool CopyRun::PermissionsNotKept() const { return false; }

}  // namespace platform
