#pragma once
// A directory of the far host mounted with sshfs, with the caches of attributes, names and
// directory listings off, so that every look at a file is a round trip as on a NAS.
// Single-threaded.
#include <string>

namespace bench {

class SshfsMount {
 public:
  // Mounts host:directory at mountPoint through the ssh settings file; throws when it cannot.
  SshfsMount(const std::string& sshSettings, const std::string& host, const std::string& directory,
             const std::string& mountPoint);
  ~SshfsMount();  // unmounts when still mounted
  SshfsMount(const SshfsMount&) = delete;
  SshfsMount& operator=(const SshfsMount&) = delete;

  // True once nothing is mounted there any more; a busy mount is detached lazily.
  bool Unmount();

 private:
  const std::string mountPoint_;
  bool mounted_ = false;
};

}  // namespace bench
