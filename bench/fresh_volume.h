#pragma once
// Fresh file systems for the benchmark's contenders: a sparse image on a loop device, formatted
// and mounted for one contender alone, so that nobody writes into a file system another has
// filled and emptied. Needs root and the file system's tools. Single-threaded.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "bench_tree.h"

namespace bench {

enum class VolumeKind { Ext4, ExFat, Ntfs };

// "ext4", "exfat" or "ntfs"; none for any other name.
std::optional<VolumeKind> VolumeKindNamed(const std::string& name);
const char* VolumeKindName(VolumeKind kind);
// The finest step of a last-write time that the file system keeps: a true copy's times may
// differ from the source's by less than this.
std::int64_t TimePrecisionNanoseconds(VolumeKind kind);

class FreshVolume {
 public:
  // Makes the sparse image directory/name.img, large enough for one copy of shape with room to
  // spare, puts it on a loop device, formats it as kind and mounts it at directory/name (ext4 by
  // the kernel, exFAT with exfat-fuse, NTFS with ntfs-3g); throws when any of that fails, after
  // undoing what it did.
  FreshVolume(VolumeKind kind, const std::string& directory, const std::string& name,
              const TreeShape& shape);
  ~FreshVolume();  // unmounts, detaches the loop device, removes the image and the directory
  FreshVolume(const FreshVolume&) = delete;
  FreshVolume& operator=(const FreshVolume&) = delete;

  const std::string& Path() const { return mountPoint_; }

 private:
  void Mount(VolumeKind kind, const TreeShape& shape);
  void Release();

  const std::string image_;
  const std::string mountPoint_;
  std::string loopDevice_;
  bool mounted_ = false;
};

// Where each contender writes: a fresh volume of its own under directory, or, where volumes
// cannot be made (not root, a tool missing) and a fallback is allowed, a new directory there on
// the run's own file system. Each is made for one copy of shape.
class ContenderRoots {
 public:
  ContenderRoots(VolumeKind kind, const std::string& directory, const TreeShape& shape,
                 bool fallbackAllowed);
  ~ContenderRoots();

  bool OnVolumes() const { return why_.empty(); }
  const std::string& WhyNot() const { return why_; }  // why the contenders share a file system
  VolumeKind Kind() const { return kind_; }

  // The root of a fresh volume (or directory) for the contender name, made at the first call.
  const std::string& Root(const std::string& name);
  // Takes the contender's volume away (or removes its directory), freeing its disk.
  void Drop(const std::string& name);

 private:
  const VolumeKind kind_;
  const std::string directory_;
  const TreeShape shape_;
  std::string why_;
  std::map<std::string, std::unique_ptr<FreshVolume>> volumes_;
  std::map<std::string, std::string> directories_;  // the fallback's
};

}  // namespace bench
