#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/copying/copy_finish_p.h"

namespace platform {

bool FinishAttributes(const CopyFinish& finish) {
  if (finish.mode && fchmod(finish.fd, *finish.mode) != 0) return false;
  if (finish.sync && fdatasync(finish.fd) != 0) return false;
  const timespec times[2] = {{0, UTIME_OMIT}, finish.stamp};
  return finish.link ? utimensat(finish.fd, finish.link, times, AT_SYMLINK_NOFOLLOW) == 0
                     : futimens(finish.fd, times) == 0;
}

}  // namespace platform
