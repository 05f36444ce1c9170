#pragma once
// A file system mounted for a test on a fresh directory, and taken away again when the object
// dies, so tests can meet the faults of real disks. Needs root and the file system's tools:
// Ready() says whether it stands, Why() why not (for GTEST_SKIP). Use from one thread.
// The drives people format for every computer (exFAT, NTFS, FAT32) are images in memory on a
// loop device, mounted through their FUSE drivers as a user's desktop does.
#include <memory>
#include <string>

namespace testsupport {

class MountedVolume {
 public:
  enum class Kind {
    RamDisk,      // tmpfs
    DyingDisk,    // ext4 of 64 MB on a loop device whose store takes only 6 MB: writeback past
                  // that fails with I/O errors, as a failing disk's does
    NoLinksDisk,  // a file system that refuses symbolic links (mqueue: it also refuses data)
    CutDisk,      // ext4 of 64 MB on a loop device, whose power can be cut (CutPower)
    ExFat,        // mkfs.exfat (exfatprogs), mount.exfat-fuse (exfat-fuse)
    Ntfs,         // mkntfs (ntfs-3g), ntfs-3g
    Fat32,        // mkfs.fat -F 32 (dosfstools), fusefat: slow, keep its cases few and small
    Disk,         // a healthy ext4 on a loop device, labelled with label
  };

  // megabytes: the size of an ExFat, Ntfs, Fat32 or Disk volume (FAT32 needs 33 at least); the
  // other kinds keep their own.
  explicit MountedVolume(Kind kind, int megabytes = 64, const std::string& label = {});
  ~MountedVolume();
  MountedVolume(const MountedVolume&) = delete;
  MountedVolume& operator=(const MountedVolume&) = delete;

  bool Ready() const { return why_.empty(); }
  const std::string& Why() const { return why_; }
  const std::string& Path() const { return mountPoint_; }  // the mounted directory

  // Takes the file system away at once, even while files on it are open, as when the disk is
  // pulled out: the directory stays, empty, on the disk below.
  void Pull();
  // Mounts a pulled Disk at its directory again, as when it is plugged back in; false when not.
  bool Remount();

  // CutDisk: the disk stops at once, as at a cut of power: every later operation fails with an
  // I/O error, and what the journal had not written out is lost (EXT4_IOC_SHUTDOWN, no log
  // flush). MountAgain then mounts what the disk holds, replaying its journal. False on failure.
  bool CutPower();
  bool MountAgain();

  // ExFat, Ntfs: the disk as its store holds it now, without what this machine still caches for
  // it (the driver's own state, the device's dirty pages), as if it were pulled out this moment:
  // a copy of the store, checked by the file system's own tool and mounted read-only at a
  // directory of its own. Not Ready, with the reason, when any of that fails; Consistent says
  // whether the check found nothing amiss.
  std::unique_ptr<MountedVolume> Snapshot() const;
  bool Consistent() const { return consistent_; }

 private:
  MountedVolume() = default;
  // The image of another volume of kind, its store copied as it stands, mounted read-only.
  bool MountCopy(const MountedVolume& of);
  bool Mount(Kind kind, int megabytes, const std::string& label);
  // An image of `megabytes` on a tmpfs of `storeMegabytes`, on a loop device, formatted by mkfs.
  bool MakeImage(int storeMegabytes, int megabytes, const std::string& mkfs,
                 const std::string& tool);
  bool MountFuse(const std::string& driver, const std::string& tool);  // the loop device's
  bool Fail(const std::string& what);     // false, with the system's error
  bool Missing(const std::string& tool);  // false: a command failed

  Kind kind_ = Kind::RamDisk;
  int megabytes_ = 0;
  bool consistent_ = false;
  std::string why_;
  std::string mountPoint_;
  std::string storeDir_;  // tmpfs holding the loop device's image
  std::string loopDevice_;
  bool mounted_ = false;
  bool storeMounted_ = false;
};

}  // namespace testsupport
