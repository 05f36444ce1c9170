#include "fresh_volume.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "peers.h"

namespace bench {
namespace {

constexpr std::int64_t kKiB = 1024;
constexpr std::int64_t kMiB = 1024 * kKiB;

struct KindFacts {
  VolumeKind kind;
  const char* name;
  std::int64_t timePrecisionNs;
  // The space one file takes at least: a block, or the largest cluster mkfs.exfat picks for the
  // sizes made here; NTFS adds the file's record in its table of files.
  std::int64_t unit;
  std::int64_t perFileExtra;
  std::vector<const char*> tools;  // besides losetup
};

const std::vector<KindFacts>& AllKinds() {
  static const std::vector<KindFacts> kinds = {
      {VolumeKind::Ext4, "ext4", 1, 4 * kKiB, 0, {"mkfs.ext4"}},
      {VolumeKind::ExFat, "exfat", 10'000'000, 128 * kKiB, 0, {"mkfs.exfat", "mount.exfat-fuse"}},
      {VolumeKind::Ntfs, "ntfs", 100, 4 * kKiB, 4 * kKiB, {"mkntfs", "ntfs-3g"}},
  };
  return kinds;
}

const KindFacts& FactsOf(VolumeKind kind) {
  for (const KindFacts& facts : AllKinds()) {
    if (facts.kind == kind) return facts;
  }
  throw std::logic_error("unknown volume kind");
}

// The system's error of the call just failed, with what was tried.
std::runtime_error SystemError(const std::string& what) {
  return std::runtime_error(what + ": " + std::generic_category().message(errno));
}

// The first line a command prints; throws when it fails.
std::string FirstLine(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot start: " + command);
  char line[512] = {};
  const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
  if (pclose(pipe) != 0 || !got) throw std::runtime_error("failed: " + command);
  std::string text = line;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// A command whose output nobody reads; throws when it fails.
void Quietly(const std::string& command) {
  if (std::system((command + " > /dev/null 2>&1").c_str()) != 0) {
    throw std::runtime_error("failed: " + command);
  }
}

bool HaveTool(const std::string& tool) {
  return std::system(("command -v " + tool + " > /dev/null 2>&1").c_str()) == 0;
}

std::int64_t RoundedUp(std::int64_t bytes, std::int64_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

std::int64_t DirectoriesOf(const TreeShape& shape) {
  return (shape.files + shape.filesPerDirectory - 1) / shape.filesPerDirectory + 1;
}

// One copy of the tree, half as much again for the third cycle's replaced files, the versions
// kept and each file system's own tables, and a gigabyte beside: the image is sparse, so only
// what is written takes disk.
std::int64_t VolumeMegabytes(VolumeKind kind, const TreeShape& shape) {
  const KindFacts& facts = FactsOf(kind);
  const std::int64_t perFile = RoundedUp(shape.fileSize, facts.unit) + facts.perFileExtra;
  const std::int64_t bytes = shape.files * perFile + DirectoriesOf(shape) * facts.unit * 16;
  return bytes * 3 / 2 / kMiB + 1024;
}

// ext4's own choice of one inode in 16 KB is too few for a tree of small files.
std::int64_t Ext4Inodes(const TreeShape& shape) {
  return shape.files + shape.files / 10 + DirectoriesOf(shape) + 16'384;
}

std::string Formatter(VolumeKind kind, const TreeShape& shape) {
  switch (kind) {
    case VolumeKind::Ext4:
      // Inode tables and journal written now, not by the kernel in the background while a
      // contender is timed.
      return "mkfs.ext4 -q -F -N " + std::to_string(Ext4Inodes(shape)) +
             " -E lazy_itable_init=0,lazy_journal_init=0,nodiscard";
    case VolumeKind::ExFat:
      return "mkfs.exfat";
    case VolumeKind::Ntfs:
      return "mkntfs -Q -F -q";
  }
  return {};
}

}  // namespace

std::optional<VolumeKind> VolumeKindNamed(const std::string& name) {
  for (const KindFacts& facts : AllKinds()) {
    if (name == facts.name) return facts.kind;
  }
  return std::nullopt;
}

const char* VolumeKindName(VolumeKind kind) { return FactsOf(kind).name; }

std::int64_t TimePrecisionNanoseconds(VolumeKind kind) { return FactsOf(kind).timePrecisionNs; }

FreshVolume::FreshVolume(VolumeKind kind, const std::string& directory, const std::string& name,
                         const TreeShape& shape)
    : image_(directory + "/" + name + ".img"), mountPoint_(directory + "/" + name) {
  try {
    Mount(kind, shape);
  } catch (...) {
    Release();
    throw;
  }
}

void FreshVolume::Mount(VolumeKind kind, const TreeShape& shape) {
  if (mkdir(mountPoint_.c_str(), 0755) != 0) {
    throw SystemError("mkdir " + mountPoint_);
  }
  Quietly("truncate -s " + std::to_string(VolumeMegabytes(kind, shape)) + "M " +
          ShellQuoted(image_));
  // Direct input and output: the loop device writes through to the disk below as a drive does,
  // instead of holding every block a second time in the page cache of the image.
  loopDevice_ = FirstLine("losetup --direct-io=on -f --show " + ShellQuoted(image_));
  Quietly(Formatter(kind, shape) + " " + ShellQuoted(loopDevice_));
  switch (kind) {
    case VolumeKind::Ext4:
      if (::mount(loopDevice_.c_str(), mountPoint_.c_str(), "ext4", 0, nullptr) != 0) {
        throw SystemError("mount of ext4 on " + loopDevice_);
      }
      break;
    case VolumeKind::ExFat:
      Quietly("mount.exfat-fuse " + ShellQuoted(loopDevice_) + " " + ShellQuoted(mountPoint_));
      break;
    case VolumeKind::Ntfs:
      Quietly("ntfs-3g " + ShellQuoted(loopDevice_) + " " + ShellQuoted(mountPoint_));
      break;
  }
  mounted_ = true;
}

void FreshVolume::Release() {
  if (mounted_) {
    // A step just over may still hold the volume for a moment (a FUSE driver's last replies).
    for (int attempt = 0; attempt < 50 && umount2(mountPoint_.c_str(), 0) != 0; ++attempt) {
      if (errno != EBUSY) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    struct stat self {};
    struct stat above {};
    const std::string parent = mountPoint_.substr(0, mountPoint_.rfind('/'));
    if (stat(mountPoint_.c_str(), &self) == 0 && stat(parent.c_str(), &above) == 0 &&
        self.st_dev != above.st_dev) {
      umount2(mountPoint_.c_str(), MNT_DETACH);
    }
    mounted_ = false;
  }
  // A device still held is detached by the kernel once its last user lets go.
  if (!loopDevice_.empty() &&
      std::system(("losetup -d " + ShellQuoted(loopDevice_) + " > /dev/null 2>&1").c_str()) != 0) {
    std::fprintf(stderr, "bench: cannot detach %s\n", loopDevice_.c_str());
  }
  unlink(image_.c_str());
  rmdir(mountPoint_.c_str());
}

FreshVolume::~FreshVolume() { Release(); }

ContenderRoots::ContenderRoots(VolumeKind kind, const std::string& directory,
                               const TreeShape& shape, bool fallbackAllowed)
    : kind_(kind), directory_(directory), shape_(shape) {
  if (mkdir(directory_.c_str(), 0755) != 0) {
    throw SystemError("mkdir " + directory_);
  }
  if (geteuid() != 0) {
    why_ = "mounting a loop device needs root";
  } else {
    std::vector<const char*> tools = FactsOf(kind).tools;
    tools.push_back("losetup");
    for (const char* tool : tools) {
      if (why_.empty() && !HaveTool(tool)) why_ = std::string(tool) + " is missing";
    }
  }
  if (!why_.empty() && !fallbackAllowed) {
    throw std::runtime_error("no fresh " + std::string(VolumeKindName(kind)) + " volumes: " + why_);
  }
}

ContenderRoots::~ContenderRoots() {
  volumes_.clear();
  for (const auto& [name, path] : directories_) RemoveTree(path);
  rmdir(directory_.c_str());
}

const std::string& ContenderRoots::Root(const std::string& name) {
  if (OnVolumes()) {
    auto& volume = volumes_[name];
    if (volume == nullptr) volume = std::make_unique<FreshVolume>(kind_, directory_, name, shape_);
    return volume->Path();
  }
  auto found = directories_.find(name);
  if (found == directories_.end()) {
    const std::string path = directory_ + "/" + name;
    if (mkdir(path.c_str(), 0755) != 0) {
      throw SystemError("mkdir " + path);
    }
    found = directories_.emplace(name, path).first;
  }
  return found->second;
}

void ContenderRoots::Drop(const std::string& name) {
  volumes_.erase(name);
  const auto found = directories_.find(name);
  if (found != directories_.end()) {
    RemoveTree(found->second);
    directories_.erase(found);
  }
}

}  // namespace bench
