#include "sshfs_mount.h"

#include <cstdio>
#include <exception>

#include "../peers.h"

namespace bench {

SshfsMount::SshfsMount(const std::string& sshSettings, const std::string& host,
                       const std::string& directory, const std::string& mountPoint)
    : mountPoint_(mountPoint) {
  // sshfs returns once the mount is made and serves it from the background. Its own directory
  // cache and the kernel's caches of names and attributes are off; a name's absence is never
  // remembered either.
  TimedShell("sshfs -F " + ShellQuoted(sshSettings) + " " + ShellQuoted(host + ":" + directory) +
             " " + ShellQuoted(mountPoint) +
             " -o dir_cache=no,entry_timeout=0,attr_timeout=0,negative_timeout=0");
  mounted_ = true;
}

SshfsMount::~SshfsMount() { Unmount(); }

bool SshfsMount::Unmount() {
  if (!mounted_) return true;
  const std::string q = ShellQuoted(mountPoint_);
  try {
    TimedShell("fusermount3 -u " + q + " 2>/dev/null || fusermount3 -u -z " + q);
    mounted_ = false;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench: cannot unmount %s: %s\n", mountPoint_.c_str(), error.what());
  }
  return !mounted_;
}

}  // namespace bench
