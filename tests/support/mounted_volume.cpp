/*
 * Builds real file systems out of mount calls and command-line tools. For the kinds on a loop
 * device the layers are a tmpfs store, an image file in it, the loop device over that image and
 * the file system mounted from the device. A step that fails goes through Fail or Missing, which
 * put the reason into why_ and so make Ready false. The members record each layer as soon as it
 * stands, and the destructor takes down whatever was reached, top layer first.
 */
#include "support/mounted_volume.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace testsupport {
namespace {

std::string FreshDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/trovasco-mount-XXXXXX";
  // mkdtemp replaces the X's inside pattern itself, so pattern then holds the new path. Callers
  // take an empty string as failure.
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// The first line a command prints, or empty when it fails.
std::string Run(const std::string& command) {
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return {};
  char line[256] = {};
  const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
  if (pclose(pipe) != 0) return {};
  // A command that succeeds in silence gives "ok", so that callers can treat an empty result as
  // failure. Callers that need only success send the output to /dev/null.
  std::string text = got ? line : "ok";
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

MountedVolume::MountedVolume(Kind kind, int megabytes, const std::string& label) {
  // Returning here leaves the paths and flags empty, so the destructor has nothing to undo.
  if (geteuid() != 0) {
    why_ = "mounting a file system needs root";
    return;
  }
  kind_ = kind;
  megabytes_ = megabytes;
  mountPoint_ = FreshDirectory();
  mounted_ = !mountPoint_.empty() ? Mount(kind, megabytes, label) : Fail("mkdtemp");
}

std::unique_ptr<MountedVolume> MountedVolume::Snapshot() const {
  std::unique_ptr<MountedVolume> copy(new MountedVolume());
  // Kind and size must be set before MountCopy, which picks the tools and the store size from
  // them.
  copy->kind_ = kind_;
  copy->megabytes_ = megabytes_;
  copy->mountPoint_ = FreshDirectory();
  copy->mounted_ = copy->mountPoint_.empty() ? copy->Fail("mkdtemp") : copy->MountCopy(*this);
  return copy;
}

bool MountedVolume::MountCopy(const MountedVolume& of) {
  if (!of.Ready() || (kind_ != Kind::ExFat && kind_ != Kind::Ntfs)) {
    why_ = "only a ready exFAT or NTFS volume is copied";
    return false;
  }
  storeDir_ = FreshDirectory();
  // One megabyte more than the image: a 64 MB volume gets "size=65m".
  const std::string storeSize = "size=" + std::to_string(megabytes_ + 1) + "m";
  if (storeDir_.empty() || ::mount("none", storeDir_.c_str(), "tmpfs", 0, storeSize.c_str()) != 0) {
    return Fail("tmpfs for the image");
  }
  storeMounted_ = true;
  // What the loop device has written to its store, and nothing else: the store is read through
  // the same cache the device writes into.
  const std::string image = storeDir_ + "/disk.img";
  // Holes stay holes, so the copy takes up store memory only for blocks that hold data.
  if (Run("cp --sparse=always " + of.storeDir_ + "/disk.img " + image).empty()) {
    return Missing("cp");
  }
  // A failed check only leaves consistent_ false. The mount is still tried, so a test can look
  // into a volume that the tool complains about.
  const bool exFat = kind_ == Kind::ExFat;
  // Its words are not read: a tool cut short by a closed pipe would count as a failed check.
  consistent_ =
      !Run(std::string(exFat ? "fsck.exfat -n " : "ntfsfix -n ") + image + " >/dev/null").empty();
  // Attached read-only, and only after the check has run on the image file itself.
  loopDevice_ = Run("losetup -f --show -r " + image);
  if (loopDevice_.empty()) return Missing("losetup");
  return exFat ? MountFuse("mount.exfat-fuse -o ro", "mount.exfat-fuse (exfat-fuse)")
               : MountFuse("ntfs-3g -o ro", "ntfs-3g");
}

bool MountedVolume::Mount(Kind kind, int megabytes, const std::string& label) {
  switch (kind) {
    case Kind::RamDisk:
      if (::mount("none", mountPoint_.c_str(), "tmpfs", 0, "size=64m") != 0) return Fail("tmpfs");
      break;
    case Kind::NoLinksDisk:
      if (::mount("none", mountPoint_.c_str(), "mqueue", 0, nullptr) != 0) return Fail("mqueue");
      break;
    case Kind::DyingDisk:
    case Kind::CutDisk:
      // The image is sparse, so 64 MB can be promised on a store of 6 MB; writes fail only once
      // the store is full. The 72 MB store has room for the whole image.
      if (!MakeImage(kind == Kind::DyingDisk ? 6 : 72, 64, "mkfs.ext4 -q -F",
                     "mkfs.ext4 (e2fsprogs)")) {
        return false;
      }
      if (::mount(loopDevice_.c_str(), mountPoint_.c_str(), "ext4", 0, nullptr) != 0) {
        return Fail("mount of ext4 on " + loopDevice_);
      }
      break;
    case Kind::ExFat:
      return MakeImage(megabytes + 1, megabytes, "mkfs.exfat", "mkfs.exfat (exfatprogs)") &&
             MountFuse("mount.exfat-fuse", "mount.exfat-fuse (exfat-fuse)");
    case Kind::Ntfs:
      return MakeImage(megabytes + 1, megabytes, "mkntfs -Q -F -q", "mkntfs (ntfs-3g)") &&
             MountFuse("ntfs-3g", "ntfs-3g");
    case Kind::Fat32:
      return MakeImage(megabytes + 1, megabytes, "mkfs.fat -F 32", "mkfs.fat (dosfstools)") &&
             MountFuse("fusefat -o rw+", "fusefat");
    case Kind::Disk:
      return MakeImage(megabytes + 1, megabytes, "mkfs.ext4 -q -F -L '" + label + "'",
                       "mkfs.ext4 (e2fsprogs)") &&
             (Remount() || Fail("mount of ext4 on " + loopDevice_));
  }
  return true;
}

bool MountedVolume::MakeImage(int storeMegabytes, int megabytes, const std::string& mkfs,
                              const std::string& tool) {
  storeDir_ = FreshDirectory();
  const std::string storeSize = "size=" + std::to_string(storeMegabytes) + "m";
  if (storeDir_.empty() || ::mount("none", storeDir_.c_str(), "tmpfs", 0, storeSize.c_str()) != 0) {
    return Fail("tmpfs for the image");
  }
  // Set before the next steps, so that the destructor unmounts the store even when one of them
  // fails.
  storeMounted_ = true;
  const std::string image = storeDir_ + "/disk.img";
  if (Run("truncate -s " + std::to_string(megabytes) + "M " + image).empty()) {
    return Missing("truncate");
  }
  // losetup prints the device it picked, and Run returns that line as the device's path.
  loopDevice_ = Run("losetup -f --show " + image);
  if (loopDevice_.empty()) return Missing("losetup");
  if (Run(mkfs + " " + loopDevice_ + " >/dev/null").empty()) return Missing(tool);
  return true;
}

bool MountedVolume::MountFuse(const std::string& driver, const std::string& tool) {
  if (Run(driver + " " + loopDevice_ + " " + mountPoint_ + " >/dev/null").empty()) {
    return Missing(tool);
  }
  return true;
}

// Reads errno, so call it straight after the failing system call. Failed commands go to Missing
// instead, since their errors do not reach this process's errno.
bool MountedVolume::Fail(const std::string& what) {
  why_ = "cannot set up a test file system: " + what + ": " + std::strerror(errno);
  return false;
}

bool MountedVolume::Missing(const std::string& tool) {
  why_ = "cannot set up a test file system: " + tool + " is missing or failed";
  return false;
}

bool MountedVolume::CutPower() {
  // EXT4_IOC_SHUTDOWN and EXT4_GOING_FLAGS_NOLOGFLUSH, of a header the system does not install.
  constexpr unsigned long kShutDown = _IOR('X', 125, std::uint32_t);
  constexpr std::uint32_t kNoLogFlush = 0x2;
  const int dir = open(mountPoint_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  std::uint32_t flags = kNoLogFlush;
  const bool cut = ioctl(dir, kShutDown, &flags) == 0;
  // An open descriptor would keep the volume busy and make the plain unmount in MountAgain fail.
  close(dir);
  return cut;
}

bool MountedVolume::MountAgain() {
  // Without MNT_DETACH the unmount fails while a file on the volume is open; the volume then stays
  // mounted and mounted_ stays true.
  if (umount2(mountPoint_.c_str(), 0) != 0) return false;
  mounted_ = ::mount(loopDevice_.c_str(), mountPoint_.c_str(), "ext4", 0, nullptr) == 0;
  return mounted_;
}

void MountedVolume::Pull() {
  // MNT_DETACH removes the volume from the directory tree at once, while files already open keep
  // it alive until they are closed. A second call does nothing.
  if (mounted_ && umount2(mountPoint_.c_str(), MNT_DETACH) == 0) mounted_ = false;
}

bool MountedVolume::Remount() {
  // An already mounted volume just gives true; a kind without a loop device cannot come back after
  // Pull and gives false.
  if (!mounted_ && !loopDevice_.empty()) {
    mounted_ = ::mount(loopDevice_.c_str(), mountPoint_.c_str(), "ext4", 0, nullptr) == 0;
  }
  return mounted_;
}

MountedVolume::~MountedVolume() {
  // Each layer rests on the next, so the order is file system, loop device, store. rmdir removes
  // only empty directories, so a layer still mounted does not lose its files here.
  Pull();
  if (!loopDevice_.empty()) Run("losetup -d " + loopDevice_);
  if (storeMounted_) umount2(storeDir_.c_str(), MNT_DETACH);
  if (!storeDir_.empty()) rmdir(storeDir_.c_str());
  if (!mountPoint_.empty()) rmdir(mountPoint_.c_str());
}

}  // namespace testsupport
