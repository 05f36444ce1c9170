/*
 * Reads a file into a string, and replaces one through a temporary file renamed over it. The
 * temporary file is made in the target's own directory, because rename cannot cross file systems.
 * Reading keeps a missing file apart from one that exists but cannot be opened.
 */
#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/temp_file.h"
#include "platform/unique_fd.h"
#include "platform/write_all.h"

namespace platform {
namespace {

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates the missing levels of a directory (the configuration directory may not exist yet).
void MakeDirectories(const std::string& directory) {
  // The search starts at 1 to skip a leading slash: "/a/b" makes "/a", then "/a/b". Results are
  // ignored, since a level that exists fails too; the caller's open of the directory shows whether
  // it is there.
  for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    mkdir(directory.substr(0, slash).c_str(), 0700);
    if (slash == std::string::npos) return;
  }
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& nativePath, bool& missing) {
  std::ifstream in(nativePath, std::ios::binary);
  if (!in) {
    struct stat info {};
    missing = stat(nativePath.c_str(), &info) != 0 && errno == ENOENT;
    return std::nullopt;
  }
  missing = false;
  std::ostringstream content;
  // An empty file sets the fail bit on content, not on in, so it yields an empty string.
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(content).str();
}

bool ReplaceWholeFile(const std::string& nativePath, std::string_view content) {
  struct stat old {};
  const bool exists = stat(nativePath.c_str(), &old) == 0;
  if (exists && (old.st_mode & S_IWUSR) == 0) return false;
  const std::string directory = DirectoryOf(nativePath);
  MakeDirectories(directory);
  const UniqueFd dir(open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid()) return false;
  std::string tempName;
  UniqueFd out = CreateTempFile(dir.Get(), 0666, tempName);
  if (!out.Valid()) return false;
  // The order matters: the bytes are synced before the rename gives them the file's name, and any
  // failed step skips the rename.
  const bool complete = WriteAll(out.Get(), content) &&
                        (!exists || fchmod(out.Get(), old.st_mode & 07777) == 0) &&
                        fsync(out.Get()) == 0 && out.Close() &&
                        rename((directory + "/" + tempName).c_str(), nativePath.c_str()) == 0;
  if (!complete) unlinkat(dir.Get(), tempName.c_str(), 0);
  return complete;
}

}  // namespace platform
