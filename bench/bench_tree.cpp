/*
 * Builds a tree of numbered files, changes a predictable part of it, compares two trees and
 * removes them. File names and places follow from the index and the shape alone, so building and
 * changing must be given the same shape. Failed system calls while building or changing throw,
 * whereas a comparison reports its finding as text.
 */
#include "bench_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace bench {
namespace {

constexpr time_t kOldTime = 1'700'000'000;  // November 2023
constexpr time_t kNewTime = kOldTime + 3600;
constexpr std::int64_t kTouchOffset = 37;
constexpr std::int64_t kDeleteOffset = 73;

// Takes the reason from errno, so it has to be called before another call can overwrite it.
[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

std::string DirectoryName(std::int64_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "d%04lld", static_cast<long long>(index));
  return name;
}

std::string FileName(std::int64_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "f%06lld.dat", static_cast<long long>(index));
  return name;
}

// With 500 files per directory, index 1234 gives root/d0002/f001234.dat. filesPerDirectory must
// not be zero.
std::string FilePath(const std::string& root, const TreeShape& shape, std::int64_t index) {
  return root + "/" + DirectoryName(index / shape.filesPerDirectory) + "/" + FileName(index);
}

void SetTime(const std::string& path, time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) Fail("utimensat", path);
}

struct Entry {
  std::string name;
  bool directory = false;
  off_t size = 0;
  timespec mtime{};
};

// The entries of one directory, sorted by name; false when it cannot be read.
bool ReadEntries(const std::string& dir, std::vector<Entry>& entries) {
  DIR* stream = opendir(dir.c_str());
  if (stream == nullptr) return false;
  while (const dirent* found = readdir(stream)) {
    const std::string name = found->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    // Looks at a symbolic link itself, not its target, so a link to a directory is not descended
    // into.
    if (fstatat(dirfd(stream), found->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      closedir(stream);
      return false;
    }
    entries.push_back({name, S_ISDIR(info.st_mode), info.st_size, info.st_mtim});
  }
  closedir(stream);
  // IsTrueCopy steps through two such lists side by side and relies on this order.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return true;
}

// Present-day times come to about 1.7e18, well within the 9.2e18 a signed 64-bit number holds.
std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

std::string MakeScratchDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/trovasco-bench-XXXXXX";
  // mkdtemp replaces the X characters in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp", pattern);
  return pattern;
}

void BuildTree(const std::string& root, const TreeShape& shape) {
  if (mkdir(root.c_str(), 0755) != 0 && errno != EEXIST) Fail("mkdir", root);
  std::string content(static_cast<std::size_t>(shape.fileSize), 'x');
  for (std::int64_t index = 0; index < shape.files; ++index) {
    // Indexes rise, so the first file of each directory creates it: 0, 500, 1000 and so on with
    // 500 per directory. Only the root may already exist.
    if (index % shape.filesPerDirectory == 0) {
      const std::string dir = root + "/" + DirectoryName(index / shape.filesPerDirectory);
      if (mkdir(dir.c_str(), 0755) != 0) Fail("mkdir", dir);
    }
    const std::string path = FilePath(root, shape, index);
    // Each file's content differs, so no copy can be satisfied by sharing one.
    const std::string stamp = std::to_string(index);
    // The buffer is reused; a later index has at least as many digits, so it covers the earlier
    // one fully: "99xx" becomes "100x". The minimum keeps the stamp inside a very small file.
    std::copy_n(stamp.begin(), std::min(stamp.size(), content.size()), content.begin());
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) Fail("create", path);
    const bool written =
        write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    // Set after the write, which would otherwise move the last-write time to now.
    const timespec times[2] = {{kOldTime, 0}, {kOldTime, 0}};
    if (!written || futimens(fd, times) != 0 || close(fd) != 0) Fail("write", path);
  }
}

// Works once per built tree, since a second call would fail to unlink files already gone.
// deletedShare must not be zero.
Changes TouchAndDelete(const std::string& root, const TreeShape& shape) {
  Changes changes;
  for (std::int64_t index = 0; index < shape.files; ++index) {
    // Tested first, so a file that meets both conditions is touched and not deleted. With a share
    // of 36 the delete remainder is 73 % 36 = 1, which index 37 also has.
    if (index % 100 == kTouchOffset) {
      SetTime(FilePath(root, shape, index), kNewTime);
      ++changes.touched;
    } else if (index % shape.deletedShare == kDeleteOffset % shape.deletedShare) {
      const std::string path = FilePath(root, shape, index);
      if (unlink(path.c_str()) != 0) Fail("unlink", path);
      ++changes.deleted;
      // The extra one skips the slash, leaving for example "d0000/f000073.dat".
      changes.deletedPaths.push_back(path.substr(root.size() + 1));
    }
  }
  return changes;
}

// Merges the two sorted lists and stops at the first mismatch. Contents are not read, and
// directories are compared by name and by what they hold, not by their times. When the result is
// true, difference is left untouched.
bool IsTrueCopy(const std::string& original, const std::string& copy, std::string& difference,
                std::int64_t timePrecisionNs) {
  std::vector<Entry> left;
  std::vector<Entry> right;
  if (!ReadEntries(original, left) || !ReadEntries(copy, right)) {
    difference = "cannot read " + original + " or " + copy;
    return false;
  }
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < left.size() || j < right.size()) {
    // The smaller name has no partner on the other side: with a, c against a, b, the second step
    // finds b smaller and reports it as only in the copy.
    if (j == right.size() || (i < left.size() && left[i].name < right[j].name)) {
      difference = "missing in the copy: " + copy + "/" + left[i].name;
      return false;
    }
    if (i == left.size() || right[j].name < left[i].name) {
      difference = "only in the copy: " + copy + "/" + right[j].name;
      return false;
    }
    const Entry& a = left[i];
    const Entry& b = right[j];
    const std::string where = copy + "/" + b.name;
    if (a.directory != b.directory) {
      difference = "file and directory differ: " + where;
      return false;
    }
    if (a.directory) {
      if (!IsTrueCopy(original + "/" + a.name, where, difference, timePrecisionNs)) return false;
    } else if (a.size != b.size) {
      difference = "size differs: " + where;
      // A precision of 1 demands equal times; with 100, a gap of 99 ns passes and one of 100 ns
      // does not.
      return false;
    } else if (std::llabs(Nanoseconds(a.mtime) - Nanoseconds(b.mtime)) >= timePrecisionNs) {
      difference = "last-write time differs: " + where;
      return false;
    }
    ++i;
    ++j;
  }
  return true;
}

// The error is dropped, so a tree that is missing or cannot be fully removed does not interrupt
// the caller's clean-up.
void RemoveTree(const std::string& root) {
  std::error_code error;
  std::filesystem::remove_all(root, error);
}

}  // namespace bench
