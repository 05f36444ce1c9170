#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/copying/copy_finish_p.h"
#include "platform/copying/kept_metadata_p.h"

namespace platform {

bool FinishAttributes(const CopyFinish& finish) {
  if (finish.mode && !GiveMode(finish.fd, *finish.mode, finish.modeNotKept)) return false;
  if (finish.sync && fdatasync(finish.fd) != 0) return false;
  const std::string link = finish.link ? finish.link : "";
  if (!SetTimes(finish.fd, link, finish.access, finish.stamp)) return false;
  switch (finish.check) {
    case StampCheck::None:
      return true;
    case StampCheck::Stamp:
      return HoldsTime(finish.fd, link, finish.stamp);
    case StampCheck::BeforeSource:
      return HoldsOldestTime(finish.fd, link, finish.sourceTime);
  }
  return true;
}

}  // namespace platform
