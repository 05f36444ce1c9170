#pragma once
// Whether a file system's own sync makes the data written to it durable. For the platform's own
// implementation files only. Re-entrant.

namespace platform {

// False for the file system of the open directory dir when it is a network share, or served by
// a process of this machine (FUSE): a sync of the whole file system stops at this machine's
// cache there, while a file's own sync is passed on to the far end. True where it cannot tell.
bool WholeSystemSyncReachesDisk(int dir);

}  // namespace platform
