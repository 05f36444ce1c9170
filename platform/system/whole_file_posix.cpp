#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "platform/copying/temp_file.h"
#include "platform/copying/write_all.h"
#include "platform/system/unique_fd.h"
#include "platform/system/whole_file_p.h"

namespace platform {
namespace {

constexpr int kMaxLinks = 40;  // as many as the system follows in one path

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Creates the missing levels of a directory (the configuration directory may not exist yet).
void MakeDirectories(const std::string& directory) {
  for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    mkdir(directory.substr(0, slash).c_str(), 0700);
    if (slash == std::string::npos) return;
  }
}

// The file at the end of the chain of links that begins at path (path itself when it is no
// link); a relative link text counts from its link's directory. Nothing, with errno telling
// why, when a link cannot be read or the chain does not end.
std::optional<std::string> FinalFile(std::string path, bool& throughLink) {
  throughLink = false;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char text[4096];
    const ssize_t length = readlink(path.c_str(), text, sizeof text);
    if (length < 0) return std::nullopt;
    if (length == 0 || static_cast<std::size_t>(length) == sizeof text) {
      errno = length == 0 ? ENOENT : ENAMETOOLONG;
      return std::nullopt;
    }
    const std::string next(text, static_cast<std::size_t>(length));
    path = next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
    throughLink = true;
  }
  errno = ELOOP;
  return std::nullopt;
}

bool Failed(int error, std::string* reason) {
  // A short write sets no error of its own; the disk is then full or gone.
  if (reason != nullptr) *reason = std::generic_category().message(error != 0 ? error : EIO);
  return false;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& nativePath, bool& missing,
                                         std::string* reason) {
  // Read with the system's own calls: a standard stream that fails to open (no descriptor free)
  // trips the checked builds' type checks.
  const UniqueFd in(open(nativePath.c_str(), O_RDONLY | O_CLOEXEC));
  missing = !in.Valid() && errno == ENOENT;
  if (!in.Valid()) {
    Failed(errno, reason);
    return std::nullopt;
  }
  std::string content;
  std::array<char, 8192> buffer{};
  for (;;) {
    const ssize_t got = read(in.Get(), buffer.data(), buffer.size());
    if (got > 0) {
      content.append(buffer.data(), static_cast<std::size_t>(got));
    } else if (got == 0) {
      return content;
    } else if (errno != EINTR) {
      Failed(errno, reason);
      return std::nullopt;
    }
  }
}

bool ReplaceWholeFile(const std::string& nativePath, std::string_view content,
                      std::string* reason) {
  bool throughLink = false;
  const std::optional<std::string> file = FinalFile(nativePath, throughLink);
  if (!file) return Failed(errno, reason);
  struct stat old {};
  const bool exists = stat(file->c_str(), &old) == 0;
  if (exists && (old.st_mode & S_IWUSR) == 0) return Failed(EACCES, reason);
  const std::string directory = DirectoryOf(*file);
  // A link's own directory is the user's to make; only our own settings place is created.
  if (!throughLink) MakeDirectories(directory);
  const UniqueFd dir(open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid()) return Failed(errno, reason);
  std::string tempName;
  UniqueFd out = CreateTempFile(dir.Get(), 0666, tempName);
  if (!out.Valid()) return Failed(errno, reason);
  errno = 0;
  const bool complete =
      WriteAll(out.Get(), content) && (!exists || fchmod(out.Get(), old.st_mode & 07777) == 0) &&
      fsync(out.Get()) == 0 && out.Close() &&
      renameat(dir.Get(), tempName.c_str(), dir.Get(), NameOf(*file).c_str()) == 0;
  if (complete) return true;
  const int error = errno;
  unlinkat(dir.Get(), tempName.c_str(), 0);
  return Failed(error, reason);
}

}  // namespace platform
