#pragma once
// What a copy takes of its source besides the data (permission bits, both time stamps), and the
// look back at the new file that tells whether the target's file system kept them. For the
// platform's own POSIX files only.
#include <sys/stat.h>

#include <atomic>
#include <string>

namespace platform {

// Why a copy whose stamp the target did not keep fails.
extern const char* const kStampNotKeptText;

// Gives the file fd the permission bits mode. A file system that holds none (it refuses them as
// unsupported or not permitted, or shows others once set) leaves the copy standing: notKept is
// set, and a read-only source still makes a read-only copy where the file system holds that
// attribute alone. False (errno) only on any other failure.
bool GiveMode(int fd, mode_t mode, std::atomic<bool>* notKept);

// Sets both times, as cp -a does: drivers that keep only what they are given whole ignore a
// modification time set alone. linkName empty: fd is the file; else fd is the link's directory.
bool SetTimes(int fd, const std::string& linkName, const timespec& access,
              const timespec& modification);

// Whether the file (or link) holds the modification time wanted, as read back now: within the two
// seconds of the coarsest target (FAT), in which the update pass compares stamps anyway. The
// oldest stamp counts when it lies that far before the source's time. False with errno 0 when
// the stamp differs, else errno.
bool HoldsTime(int fd, const std::string& linkName, const timespec& wanted);
bool HoldsOldestTime(int fd, const std::string& linkName, const timespec& sourceTime);

}  // namespace platform
