#pragma once
// An sshd of the benchmark's own on the loopback, logging in the user who runs the benchmark
// with a key made for this run, and the client settings that reach it. Single-threaded.
#include <sys/types.h>

#include <string>

namespace bench {

class LoopbackSsh {
 public:
  // The host name that the client settings define.
  static constexpr const char* kHost = "trovasco-bench";

  // Makes the host and client keys in directory (a fresh one of this run, never shared), starts
  // sshd on a free port of 127.0.0.1 and waits until it accepts; throws when it cannot.
  explicit LoopbackSsh(const std::string& directory);
  ~LoopbackSsh();  // ends sshd
  LoopbackSsh(const LoopbackSsh&) = delete;
  LoopbackSsh& operator=(const LoopbackSsh&) = delete;

  int Port() const { return port_; }

  // Writes settings for `ssh -F` that reach kHost through port (sshd's own or a relay's) and
  // returns their path.
  std::string ClientSettings(int port) const;

 private:
  const std::string directory_;
  int port_ = 0;
  pid_t sshd_ = -1;
};

}  // namespace bench
