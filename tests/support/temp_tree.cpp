#include "support/temp_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what, const std::string& path) {
  throw std::runtime_error("TempTree: " + what + " " + path + ": " + std::strerror(errno));
}

void MakeParents(const std::string& path) { fs::create_directories(fs::path(path).parent_path()); }

}  // namespace

TempTree::TempTree() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/trovasco-test-XXXXXX";
  if (!mkdtemp(pattern.data())) Fail("mkdtemp", pattern);
  root_ = pattern;
}

TempTree::~TempTree() {
  // Read-only directories would stop the removal of their entries: open them up first.
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(root_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_directory(error) && !it->is_symlink(error)) chmod(it->path().c_str(), 0700);
  }
  fs::remove_all(root_, error);
}

std::string TempTree::Native(const std::string& relative) const {
  return relative.empty() ? root_ : root_ + "/" + relative;
}

void TempTree::File(const std::string& relative, const std::string& content, std::time_t mtime) {
  const std::string path = Native(relative);
  MakeParents(path);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) Fail("create", path);
  out << content;
  out.close();
  if (!out) Fail("write", path);
  if (mtime != 0) SetMtime(relative, mtime);
}

void TempTree::Dir(const std::string& relative) { fs::create_directories(Native(relative)); }

void TempTree::Symlink(const std::string& relative, const std::string& linkTarget) {
  const std::string path = Native(relative);
  MakeParents(path);
  if (symlink(linkTarget.c_str(), path.c_str()) != 0) Fail("symlink", path);
}

void TempTree::Fifo(const std::string& relative) {
  const std::string path = Native(relative);
  MakeParents(path);
  if (mkfifo(path.c_str(), 0644) != 0) Fail("mkfifo", path);
}

void TempTree::SetReadOnly(const std::string& relative, bool readOnly) {
  const std::string path = Native(relative);
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) Fail("stat", path);
  mode_t mode = info.st_mode & 07777;
  mode = readOnly ? (mode & ~mode_t{0222}) : (mode | S_IWUSR);
  if (chmod(path.c_str(), mode) != 0) Fail("chmod", path);
}

void TempTree::SetMtime(const std::string& relative, std::time_t mtime) {
  const std::string path = Native(relative);
  const timespec times[2] = {{mtime, 0}, {mtime, 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) Fail("utimensat", path);
}

std::string TempTree::Read(const std::string& relative) const {
  const std::string path = Native(relative);
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("open", path);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TempTree::Exists(const std::string& relative) const {
  struct stat info {};
  return lstat(Native(relative).c_str(), &info) == 0;
}

std::vector<std::string> TempTree::List(const std::string& relative) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Native(relative))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

platform::DriveTable TempTree::Drives(std::initializer_list<std::pair<char, std::string>> letters) {
  std::vector<platform::Drive> drives;
  for (const auto& [letter, relative] : letters) {
    Dir(relative);
    platform::Drive drive;
    drive.letter = letter;
    drive.root = Native(relative);
    drives.push_back(drive);
  }
  return platform::DriveTable(std::move(drives));
}

}  // namespace testsupport
