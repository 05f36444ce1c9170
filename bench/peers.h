#pragma once
// The peer tools, each run as a shell command and timed from start to exit. Single-threaded.
#include <string>

namespace bench {

// The text in single quotes for the shell, whatever it holds.
std::string ShellQuoted(const std::string& text);

// Runs command with /bin/sh in the C locale and returns its wall-clock seconds; throws when it
// cannot start or exits other than with 0 (a peer that failed gives no figure).
double TimedShell(const std::string& command);

// A peer's copy timed alone and with a sync of the disks right after it, as `command; sync`
// (the sync's own seconds added): the copy with its writes on the disk, as the program's are
// when its pass ends.
struct CopyTime {
  double alone = 0;
  double synced = 0;
};
CopyTime TimedCopyThenSync(const std::string& command);

}  // namespace bench
