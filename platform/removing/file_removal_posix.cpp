#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/removing/file_removal.h"
#include "platform/removing/version_moves_p.h"
#include "platform/walking/path_walk_level_posix_p.h"

namespace platform {
namespace {

// A file path never ends in a backslash; "g:\usr\a\" names no file.
bool NamesFile(std::string_view path) { return !path.empty() && path.back() != '\\'; }

bool IsReadOnly(const struct stat& info) { return (info.st_mode & S_IWUSR) == 0; }

std::string SystemText(int error) { return std::system_category().message(error); }

void Fail(std::string& reason, std::string text) { reason = std::move(text); }

void FailWithErrno(std::string& reason) { Fail(reason, SystemText(errno)); }

// The directory of a file that may leave its place (a link as a link: its own mode, never its
// target's, decides), and its name there; nullptr, reason telling why, for a read-only file, a
// directory, a missing one or a path not reached without following a link.
const PathWalk::Level* RemovableEntry(PathWalk& walk, std::string_view path, std::string& name,
                                      std::string& reason) {
  if (!NamesFile(path)) {
    Fail(reason, "Percorso di destinazione non valido");
    return nullptr;
  }
  Presence why = Presence::Unknown;
  const PathWalk::Level* parent = walk.Parent(path, name, why);
  if (!parent) {
    reason = why == Presence::Absent ? SystemText(ENOENT)
                                     : "Percorso di destinazione non raggiungibile senza seguire "
                                       "un collegamento";
    return nullptr;
  }
  struct stat info {};
  if (fstatat(parent->fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    FailWithErrno(reason);
    return nullptr;
  }
  if (S_ISDIR(info.st_mode)) {
    Fail(reason, "La destinazione è una cartella");
    return nullptr;
  }
  if (!S_ISLNK(info.st_mode) && IsReadOnly(info)) {
    Fail(reason, "La destinazione è di sola lettura");
    return nullptr;
  }
  return parent;
}

}  // namespace

bool DeleteFileAt(PathWalk& walk, std::string_view path, std::string& reason) {
  std::string name;
  const PathWalk::Level* parent = RemovableEntry(walk, path, name, reason);
  if (!parent) return false;
  if (unlinkat(parent->fd.Get(), name.c_str(), 0) != 0) {
    FailWithErrno(reason);
    return false;
  }
  return true;
}

bool MoveToVersions(PathWalk& walk, std::string_view path, VersionStore& versions,
                    std::string& reason) {
  std::string name;
  const PathWalk::Level* parent = RemovableEntry(walk, path, name, reason);
  return parent && MoveEntryToVersions(parent->fd.Get(), name.c_str(), path, versions, reason);
}

}  // namespace platform
