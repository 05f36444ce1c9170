/*
 * Turns the kernel's mount list into the drive table. The text is parsed into mounts, cut down to
 * the volumes that count as drives, given labels, ids and removable flags, and then lettered
 * together with the settings' own entries. The order matters: lettering copies the label and
 * derives the type from the removable flag, so the facts must be added first. The other functions
 * answer questions about single mounts, and the list of network types is shared by the choice of
 * volumes, their type, their network name and their service.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "platform/copying/copies_in_flight.h"
#include "platform/drives/drive_guard.h"
#include "platform/drives/mount_table.h"
#include "platform/settings/drives_settings.h"
#include "platform/settings/profile_file.h"
#include "platform/system/whole_file_p.h"

namespace platform {
namespace {

// The fields are views into line, whose text must outlive them. Runs of spaces give no empty
// fields.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) fields.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

// The kernel writes space, tab, newline and backslash of a path as \ooo.
std::string DecodeOctal(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash without three octal digits after it is kept as it stands.
    if (text[i] == '\\' && i + 3 < text.size() &&
        std::all_of(text.begin() + i + 1, text.begin() + i + 4,
                    [](char c) { return c >= '0' && c <= '7'; })) {
      // "\040" gives 0, 4 << 3 and 0, together 32, a space.
      result += static_cast<char>(((text[i + 1] - '0') << 6) | ((text[i + 2] - '0') << 3) |
                                  (text[i + 3] - '0'));
      i += 3;
    } else {
      result += text[i];
    }
  }
  return result;
}

// udev writes unsafe characters of a label as \xHH.
std::string DecodeHex(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Checking both digits first also keeps std::stoi from throwing; "\x20" becomes a space,
    // anything incomplete stays as written.
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
      result += static_cast<char>(std::stoi(std::string(text.substr(i + 2, 2)), nullptr, 16));
      i += 3;
    } else {
      result += text[i];
    }
  }
  return result;
}

// Matches the whole type name, case included; a FUSE file system counts as a network one only when
// listed here.
bool IsNetworkType(std::string_view fsType) {
  static constexpr std::array<std::string_view, 12> kTypes = {
      "nfs", "nfs4", "cifs",      "smb3",       "smbfs",          "ncpfs",
      "afs", "ceph", "glusterfs", "fuse.sshfs", "fuse.glusterfs", "fuse.cephfs"};
  return std::find(kTypes.begin(), kTypes.end(), fsType) != kTypes.end();
}

std::string Lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

std::optional<std::string> ReadFirstLine(const std::string& path) {
  bool missing = false;
  std::optional<std::string> text = ReadWholeFile(path, missing);
  if (!text || text->empty()) return std::nullopt;
  // Without a newline find gives npos, and the minimum keeps the whole text. A "1" with a newline
  // after it becomes "1".
  text->resize(std::min(text->size(), text->find('\n')));
  return text;
}

// A lone "/" is kept, since it is the root itself.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The slash is dropped because the kernel lists mount points without one, so "/media/x/" in the
// settings still finds "/media/x". The result points into volumes.
const Mount* VolumeAt(const std::vector<Mount>& volumes, const std::string& root) {
  const std::string wanted = WithoutTrailingSlash(root);
  for (const Mount& volume : volumes) {
    if (volume.mountPoint == wanted) return &volume;
  }
  return nullptr;
}

Drive DriveOfVolume(char letter, const Mount& volume) {
  Drive drive;
  drive.letter = letter;
  drive.root = volume.mountPoint;
  drive.type = TypeOfVolume(volume);
  drive.label = volume.label;
  drive.networkName = NetworkNameOfVolume(volume);
  // The root "/" is left false here and in the other places that set the flag.
  drive.rootIsMountPoint = volume.mountPoint != "/";
  return drive;
}

// The names udev gives the volumes in one of its folders of links (by-label, by-uuid).
struct DiskNames {
  // Keyed by the number of the block device, and by the device's path with links resolved.
  std::map<dev_t, std::string> ofDevice;
  std::map<std::string, std::string> ofPath;

  // The number is tried first. Major 0 marks a number that belongs to no block device, as btrfs
  // mounts have: one listed as 0:35 from /dev/sda2 is found by its source instead.
  std::string Of(const Mount& volume) const {
    if (const auto found = ofDevice.find(makedev(volume.major, volume.minor));
        volume.major != 0 && found != ofDevice.end()) {
      return found->second;
    }
    const auto byPath = ofPath.find(volume.source);
    return byPath != ofPath.end() ? byPath->second : std::string();
  }
};

// The folder must end in a slash, as entry names are appended directly. A folder that cannot be
// opened gives no names, so volumes simply stay without labels or ids.
DiskNames ReadDiskNames(const std::string& folder) {
  DiskNames names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const std::string link = folder + entry->d_name;
    const std::string name = DecodeHex(entry->d_name);
    struct stat info {};
    // stat follows the link to the device node; st_rdev is the number of the device itself, while
    // st_dev would be that of the file system holding the node.
    if (stat(link.c_str(), &info) == 0 && S_ISBLK(info.st_mode)) {
      names.ofDevice[info.st_rdev] = name;
    }
    if (char* device = realpath(link.c_str(), nullptr)) {
      // The map keeps its own copy of the path as key, so the buffer can be freed next.
      names.ofPath[device] = name;
      std::free(device);
    }
  }
  closedir(dir);
  return names;
}

}  // namespace

std::vector<Mount> ParseMountInfo(std::string_view text) {
  std::vector<Mount> mounts;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::vector<std::string_view> fields = SplitFields(text.substr(at, end - at));
    at = end + 1;
    // id parent major:minor root mount-point options [optional...] - type source super-options
    const auto separator = std::find(fields.begin(), fields.end(), "-");
    // The optional fields vary in number, so the type and source are counted from the "-". In "36
    // 25 8:17 / /media/x rw shared:1 - ext4 /dev/sdb1 rw" it is field 7, with ext4 and /dev/sdb1
    // after it. Without a "-" the separator is the end, the last test holds and the line is
    // skipped, so separator[1] and separator[2] below always exist.
    if (fields.size() < 6 || separator - fields.begin() < 6 || fields.end() - separator < 3) {
      continue;
    }
    Mount mount;
    const std::string device(fields[2]);
    if (std::sscanf(device.c_str(), "%u:%u", &mount.major, &mount.minor) != 2) continue;
    mount.root = DecodeOctal(fields[3]);
    mount.mountPoint = DecodeOctal(fields[4]);
    mount.fsType = DecodeOctal(separator[1]);
    mount.source = DecodeOctal(separator[2]);
    mounts.push_back(std::move(mount));
  }
  return mounts;
}

std::string ReadMountInfo() {
  bool missing = false;
  return ReadWholeFile("/proc/self/mountinfo", missing).value_or("");
}

std::vector<Mount> Volumes(const std::vector<Mount>& mounts) {
  std::map<std::string, const Mount*> visible;  // mount point -> last mount there
  // Each later mount overwrites an earlier one at the same point. The pointers go into mounts, and
  // the volumes are copied out before returning.
  for (const Mount& mount : mounts) visible[mount.mountPoint] = &mount;
  std::vector<Mount> volumes;
  for (const auto& [mountPoint, mount] : visible) {
    const bool onBlockDevice = mount->source.starts_with("/dev/") && mount->fsType != "squashfs";
    // A btrfs subvolume shows its own path as root, such as "/@", so the test for "/" alone would
    // drop it.
    const bool whole = mount->root == "/" || mount->fsType == "btrfs";
    if (whole && (onBlockDevice || IsNetworkType(mount->fsType))) volumes.push_back(*mount);
  }
  return volumes;  // std::map keeps them in mount-point order
}

void AddVolumeFacts(std::vector<Mount>& volumes) {
  const DiskNames labels = ReadDiskNames("/dev/disk/by-label/");
  const DiskNames uuids = ReadDiskNames("/dev/disk/by-uuid/");
  for (Mount& volume : volumes) {
    // Network shares keep their empty label and id and are not removable.
    if (!volume.source.starts_with("/dev/")) continue;
    volume.label = labels.Of(volume);
    volume.uuid = uuids.Of(volume);
    // A partition has no removable flag of its own: its disk, one level up, has it.
    const std::string device =
        "/sys/dev/block/" + std::to_string(volume.major) + ":" + std::to_string(volume.minor);
    auto flag = ReadFirstLine(device + "/removable");
    // /sys/dev/block/8:17 is a link to the partition's folder, and ".." is taken after following
    // it, so this reads the flag of the whole disk. When neither file can be read the volume
    // counts as fixed.
    if (!flag) flag = ReadFirstLine(device + "/../removable");
    volume.removable = flag && *flag == "1";
  }
}

const Mount* MountHolding(const std::vector<Mount>& mounts, const std::string& path, unsigned major,
                          unsigned minor) {
  const Mount* holding = nullptr;
  for (const Mount& mount : mounts) {
    if (mount.major != major || mount.minor != minor) continue;
    const std::string& point = mount.mountPoint;
    // The slash after the prefix keeps "/media/x" from holding "/media/xy/file". "/" is tested
    // apart, because the character after it is no slash.
    const bool above =
        point == "/" || path == point || (path.starts_with(point) && path[point.size()] == '/');
    // With >= a later mount at the same point replaces the earlier one, which it hides.
    if (above && (holding == nullptr || point.size() >= holding->mountPoint.size())) {
      holding = &mount;
    }
  }
  return holding;
}

// The first match decides: a removable drive with an iso9660 volume is a CdRom, and the removable
// flag is asked last.
DriveType TypeOfVolume(const Mount& volume) {
  if (IsNetworkType(volume.fsType)) return DriveType::Network;
  if (volume.fsType == "iso9660" || volume.source.starts_with("/dev/sr")) return DriveType::CdRom;
  if (volume.source.starts_with("/dev/ram") || volume.source.starts_with("/dev/zram")) {
    return DriveType::RamDisk;
  }
  return volume.removable ? DriveType::Removable : DriveType::Fixed;
}

std::string DriverDevice(const Mount& mount) {
  if (mount.fsType != "fuseblk" && !mount.fsType.starts_with("fuseblk.")) return {};
  struct stat info {};
  // The source must be a block device and carry the mount's own number; a source that merely names
  // some existing path is not enough.
  const bool served = stat(mount.source.c_str(), &info) == 0 && S_ISBLK(info.st_mode) &&
                      info.st_rdev == makedev(mount.major, mount.minor);
  return served ? mount.source : std::string();
}

FileSystemService ServiceOfMount(const Mount& mount) {
  if (IsNetworkType(mount.fsType)) return FileSystemService::FarEnd;
  const bool fuse = mount.fsType == "fuse" || mount.fsType == "fuseblk" ||
                    mount.fsType.starts_with("fuse.") || mount.fsType.starts_with("fuseblk.");
  if (!fuse) return FileSystemService::Kernel;
  // A fuseblk mount 8:17 whose source /dev/sdb1 is device 8:17 gives DeviceDriver. A "fuse" or
  // "fuse.*" mount has no such device and gives FarEnd.
  return DriverDevice(mount).empty() ? FileSystemService::FarEnd : FileSystemService::DeviceDriver;
}

std::string NetworkNameOfVolume(const Mount& volume) {
  if (!IsNetworkType(volume.fsType)) return {};
  std::string name;
  if (volume.source.starts_with("//")) {
    name = volume.source;  // cifs: //srv/share
  } else if (const std::size_t colon = volume.source.find(':'); colon != std::string::npos) {
    // nfs and sshfs: [user@]srv:/export/path
    std::string host = volume.source.substr(0, colon);
    // "me@srv:/export/" gives the host "srv" and the path "/export", so the name ends as
    // "\\srv\export".
    if (const std::size_t at = host.rfind('@'); at != std::string::npos) host.erase(0, at + 1);
    std::string path = volume.source.substr(colon + 1);
    // sshfs may name a path relative to the user's home, without a leading slash; one is added to
    // part it from the host.
    if (!path.starts_with("/")) path.insert(0, "/");
    name = "//" + host + WithoutTrailingSlash(path);
  } else {
    return {};
  }
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

DriveTable ComposeDriveTable(const std::vector<std::pair<std::string, std::string>>& drivesSection,
                             const std::vector<Mount>& volumes) {
  std::vector<Drive> drives;
  std::map<std::string, std::string> keys;  // lower-case key -> value, first one wins
  // emplace leaves an existing key alone, so with "G=" before "g=" the value of "G=" stands.
  for (const auto& [key, value] : drivesSection) keys.emplace(Lower(key), value);
  // Gives null for a missing key; otherwise the pointer stays good because keys is not changed
  // after this.
  const auto keyValue = [&keys](char letter, std::string_view suffix) -> const std::string* {
    const auto found = keys.find(std::string(1, letter) + std::string(suffix));
    return found == keys.end() ? nullptr : &found->second;
  };

  std::vector<std::string> configuredRoots;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::string* root = keyValue(letter, "");
    // A letter with an unusable root stays free for a volume, and its .label, .type and .network
    // entries are not looked at.
    if (!root || !IsUsableDriveRoot(*root)) continue;
    Drive drive;
    drive.letter = letter;
    drive.root = *root;
    // The volume's facts go in first so that the settings' entries below can override them. A root
    // on no listed volume is still a drive.
    if (const Mount* volume = VolumeAt(volumes, *root)) {
      drive.label = volume->label;
      drive.networkName = NetworkNameOfVolume(*volume);
      drive.rootIsMountPoint = volume->mountPoint != "/";
    }
    if (const std::string* label = keyValue(letter, ".label")) drive.label = *label;
    if (const std::string* type = keyValue(letter, ".type"))
      drive.type = DriveTypeNamed(*type).value_or(drive.type);
    if (const std::string* network = keyValue(letter, ".network")) drive.networkName = *network;
    // Kept without the trailing slash so that the last loop recognises the volume and gives it no
    // second letter.
    configuredRoots.push_back(WithoutTrailingSlash(*root));
    drives.push_back(std::move(drive));
  }
  const auto letterFree = [&drives](char letter) {
    return std::none_of(drives.begin(), drives.end(),
                        [letter](const Drive& drive) { return drive.letter == letter; });
  };

  if (letterFree('c')) {
    // When "/" is not among the volumes, for instance on an overlay, c still stands for it as a
    // plain fixed drive.
    const Mount* system = VolumeAt(volumes, "/");
    drives.push_back(system ? DriveOfVolume('c', *system)
                            : Drive{'c', "/", DriveType::Fixed, {}, {}});
    // When the settings bind c elsewhere this is not reached, and "/" can take a letter from d on
    // like any other volume.
    configuredRoots.push_back("/");
  }
  char next = 'd';
  // With c and d taken, the first volume not yet bound gets e. The letters a and b are given only
  // by the settings.
  for (const Mount& volume : volumes) {
    if (std::find(configuredRoots.begin(), configuredRoots.end(), volume.mountPoint) !=
        configuredRoots.end()) {
      continue;
    }
    while (next <= 'z' && !letterFree(next)) ++next;
    // Past z, the remaining volumes get no drive.
    if (next > 'z') break;
    drives.push_back(DriveOfVolume(next, volume));
    ++next;
  }
  return DriveTable(std::move(drives));
}

// On this system the drives are the mounted volumes, and the settings may bind letters.
DriveTable DriveTable::FromSystem(const ProfileText& settings) {
  std::vector<Mount> volumes = Volumes(ParseMountInfo(ReadMountInfo()));
  AddVolumeFacts(volumes);
  const std::vector<std::pair<std::string, std::string>> drivesSection =
      settings.Section(kDrivesSection);
  // The drives are taken out of the table to be completed, as the copies in flight and the mount
  // point flags are set on the list; a new table is made from it at the end.
  std::vector<Drive> drives = ComposeDriveTable(drivesSection, volumes).Drives();
  ApplyCopiesInFlight(drivesSection, drives);
  // A volume's mount point is known without a look; a configured root on no listed volume is
  // looked at (its volume may be one the table leaves out, as a RAM disk).
  for (Drive& drive : drives) {
    if (!drive.rootIsMountPoint && drive.root != "/") {
      drive.rootIsMountPoint = IsMountPoint(drive.root);
    }
  }
  return DriveTable(std::move(drives));
}

}  // namespace platform
