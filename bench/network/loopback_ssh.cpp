/*
 * Sets up a private ssh server and its client files in one directory, then runs the server as a
 * child process for the object's lifetime. The constructor's order matters: keys first, then the
 * files that quote them, then a port, the server's settings with that port, and only then sshd. It
 * returns once a connection succeeds. ClientSettings can then be called for different ports, all
 * checked against the same host key.
 */
#include "loopback_ssh.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "../peers.h"
#include "loopback_socket.h"

extern char** environ;

namespace bench {
namespace {

constexpr const char* kSshd = "/usr/sbin/sshd";

// A port that was free a moment ago; sshd binds it itself.
int FreePort() {
  // The probe holds the port only until this function returns, which leaves it free for sshd to
  // bind.
  const platform::UniqueFd probe = BoundLoopbackSocket(0);
  const int port = probe.Valid() ? PortOf(probe.Get()) : 0;
  if (port == 0) throw std::runtime_error("no free port on the loopback");
  return port;
}

// A file that cannot be opened gives an empty text, not an error.
std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::trunc);
  file << text;
  // The text may still sit in the stream's buffer; flushing first makes a failed write show here.
  if (!file.flush()) throw std::runtime_error("cannot write " + path);
  chmod(path.c_str(), 0600);  // ssh refuses settings that others may change
}

std::string UserName() {
  const passwd* user = getpwuid(geteuid());
  if (user == nullptr) throw std::runtime_error("the user running the benchmark has no name");
  return user->pw_name;
}

// sshd in the foreground, its messages into log; returns its process id.
pid_t StartSshd(const std::string& settings, const std::string& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Must follow the opening of the log, as it makes stderr a copy of what stdout is by then.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // With -D sshd does not detach, so the id returned stays that of the server to signal and wait
  // for; -e sends its messages to stderr, and so into the log.
  std::vector<char*> argv = {const_cast<char*>(kSshd),
                             const_cast<char*>("-D"),
                             const_cast<char*>("-e"),
                             const_cast<char*>("-f"),
                             const_cast<char*>(settings.c_str()),
                             nullptr};
  pid_t sshd = -1;
  // posix_spawn returns the error number itself, so zero means success.
  const int failure = posix_spawn(&sshd, kSshd, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) {
    throw std::runtime_error(std::string("cannot start ") + kSshd +
                             " (is openssh-server installed? see bench/README.md)");
  }
  return sshd;
}

}  // namespace

LoopbackSsh::LoopbackSsh(const std::string& directory) : directory_(directory) {
  const std::string q = ShellQuoted(directory_);
  // The empty passphrases let both keys be used without a prompt.
  TimedShell("ssh-keygen -q -t ed25519 -N '' -C trovasco-bench-host -f " + q + "/host_key && " +
             "ssh-keygen -q -t ed25519 -N '' -C trovasco-bench-client -f " + q + "/client_key");
  WriteFile(directory_ + "/authorized_keys", FileText(directory_ + "/client_key.pub"));
  // A known_hosts line is the host name followed by the public key. The name is kHost, the same
  // that HostKeyAlias gives in the client settings.
  WriteFile(directory_ + "/known_hosts",
            std::string(kHost) + " " + FileText(directory_ + "/host_key.pub"));
  port_ = FreePort();
  // Root may log in with a key but not with a password; for other users root's login stays off.
  const std::string root = UserName() == "root" ? "prohibit-password" : "no";
  // StrictModes is off so that sshd does not refuse the key file over the owner or mode of the
  // directories above it. sshd serves sftp itself, without a separate program.
  WriteFile(directory_ + "/sshd_config",
            "ListenAddress 127.0.0.1:" + std::to_string(port_) + "\nHostKey " + directory_ +
                "/host_key\nAuthorizedKeysFile " + directory_ +
                "/authorized_keys\nPubkeyAuthentication yes\nPasswordAuthentication no\n"
                "KbdInteractiveAuthentication no\nPermitRootLogin " +
                root +
                "\nUsePAM no\nStrictModes no\nPidFile none\nSubsystem sftp internal-sftp\n"
                "LogLevel ERROR\n");
  // sshd's privilege separation needs this directory; a system without a running sshd may
  // lack it.
  mkdir("/run/sshd", 0755);
  sshd_ = StartSshd(directory_ + "/sshd_config", directory_ + "/sshd.log");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ConnectedLoopbackSocket(port_).Valid()) {
    int status = 0;
    // waitpid gives 0 while sshd runs and its id once it has ended. That call also reaps it, so an
    // ended sshd must not be signalled or waited for again.
    const bool ended = waitpid(sshd_, &status, WNOHANG) == sshd_;
    if (ended || std::chrono::steady_clock::now() > deadline) {
      // The destructor does not run when the constructor throws, so an sshd still running at the
      // deadline is ended here.
      if (!ended) {
        kill(sshd_, SIGTERM);
        waitpid(sshd_, &status, 0);
      }
      sshd_ = -1;
      throw std::runtime_error("sshd did not start: " + FileText(directory_ + "/sshd.log"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

LoopbackSsh::~LoopbackSsh() {
  // A negative id must not reach kill, where -1 means every process the user may signal.
  if (sshd_ < 0) return;
  kill(sshd_, SIGTERM);
  int status = 0;
  // Waits until sshd is gone, so no zombie remains; a signal that interrupts the wait only repeats
  // it.
  while (waitpid(sshd_, &status, 0) < 0 && errno == EINTR) {
  }
}

std::string LoopbackSsh::ClientSettings(int port) const {
  // One file per port, so settings for sshd's own port and for a relay's can exist side by side:
  // port 40022 gives ssh_config.40022.
  const std::string path = directory_ + "/ssh_config." + std::to_string(port);
  // HostKeyAlias has the key looked up under kHost whatever the port, so a relay passes the strict
  // check too. BatchMode makes ssh fail instead of waiting for an answer at a prompt.
  WriteFile(path, std::string("Host ") + kHost + "\n  HostName 127.0.0.1\n  Port " +
                      std::to_string(port) + "\n  User " + UserName() + "\n  IdentityFile " +
                      directory_ + "/client_key\n  IdentitiesOnly yes\n  UserKnownHostsFile " +
                      directory_ +
                      "/known_hosts\n  GlobalKnownHostsFile /dev/null\n  HostKeyAlias " + kHost +
                      "\n  StrictHostKeyChecking yes\n  BatchMode yes\n  Compression no\n"
                      "  LogLevel ERROR\n");
  return path;
}

}  // namespace bench
