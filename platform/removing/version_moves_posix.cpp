#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <system_error>

#include "platform/copying/temp_file.h"
#include "platform/removing/version_moves_p.h"
#include "platform/walking/path_walk_level_posix_p.h"

namespace platform {
namespace {

bool FailWithErrno(std::string& reason) {
  reason = VersionFailure(std::system_category().message(errno));
  return false;
}

}  // namespace

bool MoveEntryToVersions(int dir, const char* name, std::string_view path, VersionStore& store,
                         std::string& reason) {
  std::string versionName;
  const PathWalk::Level* place = store.Place(path, versionName, reason);
  if (!place) return false;
  if (!RenameNoReplace(dir, name, place->fd.Get(), versionName.c_str())) {
    return FailWithErrno(reason);
  }
  store.CountMoved();
  return true;
}

bool NameKeepingVersion(int dir, const std::string& tempName, const char* name,
                        std::string_view path, VersionStore& store, bool& exchangeMissing,
                        std::string& reason) {
  std::string versionName;
  const PathWalk::Level* place = store.Place(path, versionName, reason);
  if (!place) return false;
  const int versions = place->fd.Get();
  const char* version = versionName.c_str();
  if (!exchangeMissing) {
    // The new copy goes to the version's place first, then the two trade names in one step. The
    // old target never lies under a temporary name, which the next pass would clear away.
    if (!RenameNoReplace(dir, tempName.c_str(), versions, version)) return FailWithErrno(reason);
    if (renameat2(versions, version, dir, name, RENAME_EXCHANGE) == 0) {
      store.CountMoved();
      return true;
    }
    const int error = errno;
    if (renameat(versions, version, dir, tempName.c_str()) != 0 || error != EINVAL) {
      errno = error;
      return FailWithErrno(reason);
    }
    exchangeMissing = true;  // EINVAL: the file system has no such step
  }
  // Without an exchange the old target goes first, then the new copy takes its free name; a copy
  // that cannot take it gives it back to the old one.
  if (!RenameNoReplace(dir, name, versions, version)) return FailWithErrno(reason);
  if (RenameNoReplace(dir, tempName.c_str(), dir, name)) {
    store.CountMoved();
    return true;
  }
  const int error = errno;
  RenameNoReplace(versions, version, dir, name);
  errno = error;
  return FailWithErrno(reason);
}

}  // namespace platform
