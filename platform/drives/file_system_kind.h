#pragma once
// Which kind of file system a drive's files go to, for what the copies can and cannot keep there:
// the drives people format so that every computer reads them (FAT32, exFAT, NTFS) hold names,
// permission bits, stamps, links and sizes as Windows does, not as the system here does.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/drives/drive_table.h"

namespace platform {

enum class FileSystemKind {
  Other,  // the system's own kinds (ext4, XFS, Btrfs, tmpfs), network shares, or not known
  Fat,    // FAT12/16/32 (vfat, msdos, fusefat)
  ExFat,
  Ntfs,
};

// The kind named by a mount table's type ("vfat", "exfat", "ntfs3", "fuse.fusefat", ...). Where
// the type names only a driver for many ("fuseblk"), the volume's first sector tells (its
// signature at the places FAT, exFAT and NTFS keep it); without it, Other.
FileSystemKind FileSystemKindNamed(std::string_view fsType, std::string_view bootSector = {});

// The kind of the file system under the drive's root, once asked of the system (mount table on
// POSIX, the volume's information on Windows); Other when it cannot be told.
FileSystemKind FileSystemKindOfDrive(const DriveTable& drives, char letter);

// Who serves a drive's files, for how many operations on them are best kept under way at once.
enum class FileSystemService {
  Kernel,        // this machine's own kernel, from a disk of its own, or not known
  DeviceDriver,  // a process of this machine (FUSE) from a block device: exfat-fuse, ntfs-3g
  FarEnd,        // the far end of a wire (nfs, cifs, sshfs) or a process of no device of its own
};

// Who serves the file system under the drive's root, as the mount table tells (Kernel on
// Windows, whose drive types tell a network drive); Kernel when it cannot be told.
FileSystemService FileSystemServiceOfDrive(const DriveTable& drives, char letter);

// The largest file the kind holds: 4 GiB less one byte on FAT; nothing where no limit matters.
std::optional<std::uint64_t> LargestFile(FileSystemKind kind);

// Why a name below the drive's root (in path form: "usr\a?.txt", the native characters a path
// cannot hold as their private-use stand-ins) cannot stand on a drive of that kind, naming the
// level that cannot as the user would type it: "nome non ammesso sul disco di destinazione:
// a?.txt"; nothing when every level can. FAT, exFAT and NTFS (which Windows must read, whoever
// writes it) refuse the characters " * : < > ? \ | and control characters, a name ending in a dot
// or a space, the device names CON PRN AUX NUL COM1-9 LPT1-9 with or without an extension, and
// bytes that are not UTF-8; the other kinds refuse nothing here.
std::optional<std::string> RefusedName(FileSystemKind kind, std::string_view pathBelowRoot);

// The name as the user would type it: stand-ins shown as the characters they stand for, bytes
// that are not UTF-8 as \xNN.
std::string TypedName(std::string_view pathFormName);

}  // namespace platform
