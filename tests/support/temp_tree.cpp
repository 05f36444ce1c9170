/*
 * Builds, inspects and finally deletes a directory tree on POSIX systems. The constructor makes
 * the root, and most helpers then have Locate walk from it to the parent of the wanted entry, so
 * that the system call at the end needs just a directory descriptor and one short name. Helpers
 * that create entries let Locate make missing parents; those that read or change them do not.
 * Failures become exceptions through Fail, except in the destructor, which removes what it can and
 * ignores errors.
 */
#include "support/temp_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/system/unique_fd.h"

namespace testsupport {
namespace {

// Reads errno, so it must follow the failed call before anything else can change it.
[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw std::runtime_error("TempTree: " + what + " " + path + ": " + std::strerror(errno));
}

// Everything below the directory dirFd goes, read-only directories included.
void RemoveBelow(int dirFd) {
  // closedir also closes the descriptor given to fdopendir; the duplicate keeps dirFd open for the
  // calls below.
  const int listed = dup(dirFd);
  DIR* dir = listed < 0 ? nullptr : fdopendir(listed);
  if (!dir) {
    if (listed >= 0) close(listed);
    return;
  }
  // Names are gathered first because POSIX leaves open what readdir returns for entries removed
  // during the scan. Closing the listing before descending also leaves one descriptor open per
  // level instead of two.
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  for (const std::string& name : names) {
    struct stat info {};
    if (fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)) {
      // Entries can be unlinked only from a directory that is writable and searchable, so the mode
      // is opened up before going down. Links never get here, as the lstat-like check sees them as
      // non-directories and they are unlinked themselves.
      fchmodat(dirFd, name.c_str(), 0700, 0);
      const platform::UniqueFd sub(
          openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
      if (sub.Valid()) RemoveBelow(sub.Get());
      unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
    } else {
      unlinkat(dirFd, name.c_str(), 0);
    }
  }
}

// Where relative lies below root: reached level by level, following links as a whole path
// would, so that a relative path of any length works. Throws when a level cannot be opened.
struct Place {
  platform::UniqueFd dir;  // the directory that holds name
  std::string name;
};

// For "src/a/b.txt" the loop opens "src", then "a" inside it, and returns the descriptor of "a"
// with the name "b.txt". Trailing slashes are dropped first, since "src/" would otherwise leave an
// empty name; doubled slashes are skipped.
Place Locate(const std::string& root, std::string relative, bool makeParents) {
  while (relative.size() > 1 && relative.back() == '/') relative.pop_back();
  Place place{platform::UniqueFd(open(root.c_str(), O_PATH | O_DIRECTORY)), relative};
  std::size_t at = 0;
  for (std::size_t slash; (slash = relative.find('/', at)) != std::string::npos; at = slash + 1) {
    const std::string level = relative.substr(at, slash - at);
    if (level.empty()) continue;
    // The result is ignored because the level may already exist; a real failure shows when the
    // level is opened next.
    if (makeParents) mkdirat(place.dir.Get(), level.c_str(), 0755);
    place.dir = platform::UniqueFd(openat(place.dir.Get(), level.c_str(), O_PATH | O_DIRECTORY));
    if (!place.dir.Valid()) Fail("open", root + "/" + relative);
  }
  place.name = relative.substr(at);
  return place;
}

}  // namespace

TempTree::TempTree() {
  const char* base = std::getenv("TMPDIR");
  // mkdtemp overwrites the six X in place, so the pattern must be a writable string. An empty
  // TMPDIR counts as unset.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/trovasco-test-XXXXXX";
  if (!mkdtemp(pattern.data())) Fail("mkdtemp", pattern);
  root_ = pattern;
}

TempTree::~TempTree() {
  // Level by level, so that trees deeper than a native path can name go too.
  chmod(root_.c_str(), 0700);
  // rmdir works only on an empty directory, so the contents go first.
  const platform::UniqueFd root(open(root_.c_str(), O_RDONLY | O_DIRECTORY));
  if (root.Valid()) RemoveBelow(root.Get());
  rmdir(root_.c_str());
}

std::string TempTree::Native(const std::string& relative) const {
  return relative.empty() ? root_ : root_ + "/" + relative;
}

void TempTree::File(const std::string& relative, const std::string& content, std::time_t mtime) {
  const Place place = Locate(root_, relative, true);
  const platform::UniqueFd out(
      openat(place.dir.Get(), place.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
  if (!out.Valid()) Fail("create", Native(relative));
  // write may take fewer bytes than asked, so the loop goes on from where it stopped. Empty
  // content skips it and leaves an empty file.
  for (std::size_t done = 0; done < content.size();) {
    const ssize_t wrote = write(out.Get(), content.data() + done, content.size() - done);
    if (wrote <= 0) Fail("write", Native(relative));
    done += static_cast<std::size_t>(wrote);
  }
  // Set after the last write, which would otherwise move the time to now.
  if (mtime != 0) SetMtime(relative, mtime);
}

void TempTree::Dir(const std::string& relative) {
  // The empty path is the root, which the constructor has already made.
  if (relative.empty()) return;
  const Place place = Locate(root_, relative, true);
  if (mkdirat(place.dir.Get(), place.name.c_str(), 0755) != 0 && errno != EEXIST) {
    Fail("mkdir", Native(relative));
  }
}

void TempTree::Symlink(const std::string& relative, const std::string& linkTarget) {
  const Place place = Locate(root_, relative, true);
  if (symlinkat(linkTarget.c_str(), place.dir.Get(), place.name.c_str()) != 0) {
    Fail("symlink", Native(relative));
  }
}

// POSIX has no sharing rules: every rename is one that no rule binds.
bool TempTree::RenameAsOutsider(const std::string& from, const std::string& to) {
  // Uses whole native paths rather than Locate, so their length is bound by the system's limit.
  return rename(Native(from).c_str(), Native(to).c_str()) == 0;
}

void TempTree::Fifo(const std::string& relative) {
  const Place place = Locate(root_, relative, true);
  if (mkfifoat(place.dir.Get(), place.name.c_str(), 0644) != 0) Fail("mkfifo", Native(relative));
}

void TempTree::SetReadOnly(const std::string& relative, bool readOnly) {
  const Place place = Locate(root_, relative, false);
  struct stat info {};
  if (fstatat(place.dir.Get(), place.name.c_str(), &info, 0) != 0) Fail("stat", Native(relative));
  mode_t mode = info.st_mode & 07777;
  // Read-only clears all three write bits, 0664 becoming 0444; undoing it gives back the owner's
  // alone, 0644.
  mode = readOnly ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
  if (fchmodat(place.dir.Get(), place.name.c_str(), mode, 0) != 0) {
    Fail("chmod", Native(relative));
  }
}

void TempTree::SetMtime(const std::string& relative, std::time_t mtime) {
  const Place place = Locate(root_, relative, false);
  // Sets access and modification time alike, in whole seconds, on a link itself rather than its
  // target.
  const timespec times[2] = {{mtime, 0}, {mtime, 0}};
  if (utimensat(place.dir.Get(), place.name.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    Fail("utimensat", Native(relative));
  }
}

std::string TempTree::Read(const std::string& relative) const {
  const Place place = Locate(root_, relative, false);
  const platform::UniqueFd in(openat(place.dir.Get(), place.name.c_str(), O_RDONLY));
  if (!in.Valid()) Fail("open", Native(relative));
  std::string content;
  char buffer[4096];
  // Zero means end of file and a negative count an error, so the content may hold any bytes, NUL
  // included.
  for (ssize_t got; (got = read(in.Get(), buffer, sizeof buffer)) != 0;) {
    if (got < 0) Fail("read", Native(relative));
    content.append(buffer, static_cast<std::size_t>(got));
  }
  return content;
}

bool TempTree::ShowsAsLink(const std::string& relative) const {
  const Place place = Locate(root_, relative, false);
  struct stat info {};
  return fstatat(place.dir.Get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISLNK(info.st_mode);
}

bool TempTree::Exists(const std::string& relative) const {
  try {
    const Place place = Locate(root_, relative, false);
    struct stat info {};
    return fstatat(place.dir.Get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
  } catch (const std::runtime_error&) {
    return false;  // a level on the way is missing
  }
}

std::vector<std::string> TempTree::List(const std::string& relative) const {
  // openat refuses an empty name, so the root is listed as "." within itself.
  const Place place = Locate(root_, relative.empty() ? "." : relative, false);
  const int fd = openat(place.dir.Get(), place.name.c_str(), O_RDONLY | O_DIRECTORY);
  DIR* dir = fd < 0 ? nullptr : fdopendir(fd);
  if (!dir) Fail("open", Native(relative));
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testsupport
