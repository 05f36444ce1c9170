/*
 * Runs shell commands for the benchmarks and times them by the wall clock. TimedShell starts the
 * shell, waits for it and turns a failed run into an exception; TimedCopyThenSync calls it twice
 * in a row, and PrintPeerLines lays out finished figures as a table. Paths have to pass through
 * ShellQuoted before they go into a command, because the shell parses the whole text.
 */
#include "peers.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace bench {

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    // Nothing can be escaped inside single quotes, so the quoted part is closed, an escaped quote
    // added and a new part opened: it's becomes 'it'\''s'.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

double TimedShell(const std::string& command) {
  // The C locale makes sort -f fold ASCII letters only, as the program's lists do, and is the
  // fastest setting for the peers.
  const std::string script = "LC_ALL=C; export LC_ALL; " + command;
  std::vector<char*> argv = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                             const_cast<char*>(script.c_str()), nullptr};
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int failure = posix_spawn(&child, "/bin/sh", nullptr, nullptr, argv.data(), environ);
  if (failure != 0) throw std::runtime_error("cannot start: " + command);
  int status = 0;
  // A signal can interrupt the wait while the child still runs, so EINTR only means waiting again.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("lost: " + command);
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // The status is the raw one from waitpid, so on Linux an exit code of 1 is shown as 256.
    throw std::runtime_error("peer failed (status " + std::to_string(status) + "): " + command);
  }
  return elapsed.count();
}

CopyTime TimedCopyThenSync(const std::string& command) {
  const double alone = TimedShell(command);
  return {alone, alone + TimedShell("sync")};
}

void PrintPeerLines(const std::vector<PeerLine>& lines) {
  std::printf("%-24s %9s  %-18s %9s %7s\n", "step", "ours [s]", "peer", "peer [s]", "ratio");
  for (const PeerLine& line : lines) {
    std::printf("%-24s %9.3f  %-18s %9.3f %7.2f\n", line.step.c_str(), line.ours, line.peer.c_str(),
                line.peerSeconds, line.Ratio());
  }
}

}  // namespace bench
