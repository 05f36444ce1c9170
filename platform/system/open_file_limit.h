#pragma once
// The number of files the program may hold open at once. An update pass holds its recent copies
// open until their data is on the disk, and syncs less often the more it may hold.
#include <cerrno>
#include <cstddef>

namespace platform {

// Raises the process's limit towards kWantedOpenFiles, as far as the system allows; called once
// at start-up. A refusal leaves the limit as it was.
void RaiseOpenFileLimit();

// The current limit, or a small default when it cannot be read.
std::size_t OpenFileLimit();

// The files the process holds open now, or a quarter of the limit when they cannot be counted.
std::size_t OpenFiles();

// Whether an open failed for want of a descriptor, the process's or the system's: one that
// gives some back may try again.
inline bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

// How often a step that found no descriptor free is tried again, room made before each try: the
// other threads of a job may take what one room gave back before the step gets to it.
inline constexpr int kRoomTries = 4;

// Runs step (true when done); while it fails for want of a descriptor (errno), makeRoom gives
// back what it can and step runs again, at most kRoomTries times more.
template <typename Step, typename MakeRoom>
bool RetriedWithRoom(const Step& step, const MakeRoom& makeRoom) {
  for (int tries = 0;; ++tries) {
    errno = 0;
    if (step()) return true;
    if (!OutOfDescriptors(errno) || tries == kRoomTries) return false;
    makeRoom();
  }
}

// A quarter of it makes the longest run of copies between two syncs (see CopyRun).
inline constexpr std::size_t kWantedOpenFiles = 16384;

}  // namespace platform
