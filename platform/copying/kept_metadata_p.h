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

// What giving a file its permission bits came to.
enum class ModeGiven {
  Failed,   // errno tells why: the copy fails
  Refused,  // the file system holds none (unsupported or not permitted): the copy stands
  Set,      // the file system took them; whether it shows them is for the look back to tell
};

// Gives the file fd the permission bits mode. Refused sets notKept, and a read-only source still
// makes a read-only copy where the file system holds that attribute alone.
ModeGiven GiveMode(int fd, mode_t mode, std::atomic<bool>* notKept);

// Sets notKept when the file, as read back in held, shows other bits than the mode given.
void NoteModeShown(const struct stat& held, mode_t mode, std::atomic<bool>* notKept);

// Sets both times, as cp -a does: drivers that keep only what they are given whole ignore a
// modification time set alone. linkName empty: fd is the file; else fd is the link's directory.
bool SetTimes(int fd, const std::string& linkName, const timespec& access,
              const timespec& modification);

// The file (or link) as it stands now, for the checks below: one look serves them all. False
// with errno when it cannot be read.
bool ReadBack(int fd, const std::string& linkName, struct stat& held);

// Whether the file read back in held holds the modification time wanted: within the two seconds
// of the coarsest target (FAT), in which the update pass compares stamps anyway. The oldest stamp
// counts when it lies that far before the source's time. False with errno 0 when the stamp
// differs.
bool HoldsTime(const struct stat& held, const timespec& wanted);
bool HoldsOldestTime(const struct stat& held, const timespec& sourceTime);

}  // namespace platform
