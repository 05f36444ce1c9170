#pragma once
// The peer tools, each run as a shell command and timed from start to exit. Single-threaded.
#include <unistd.h>

#include <string>
#include <vector>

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

// Settles the disks between timed steps, so that no step pays for the writes of the one before.
template <typename Time>
Time Settled(Time time) {
  sync();
  return time;
}

// One line of a table of the program's runs as whole processes against their peers.
struct PeerLine {
  std::string step;
  double ours = 0;
  std::string peer;
  double peerSeconds = 0;
  double Ratio() const { return peerSeconds > 0 ? ours / peerSeconds : 0; }
};

// The table: a head, then one line each, seconds and ratio ours / peer.
void PrintPeerLines(const std::vector<PeerLine>& lines);

}  // namespace bench
