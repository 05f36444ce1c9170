#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/copying/copy_finish_p.h"
#include "platform/copying/kept_metadata_p.h"

namespace platform {

bool FinishAttributes(const CopyFinish& finish) {
  ModeGiven given = ModeGiven::Refused;
  if (finish.mode) {
    given = GiveMode(finish.fd, *finish.mode, finish.modeNotKept);
    if (given == ModeGiven::Failed) return false;
  }
  if (finish.sync && fdatasync(finish.fd) != 0) return false;
  const std::string link = finish.link ? finish.link : "";
  if (!SetTimes(finish.fd, link, finish.access, finish.stamp)) return false;
  // One look back after the stamp tells both whether the bits given show and whether the stamp
  // held: the stamp leaves the bits as they were.
  const bool lookAtMode = given == ModeGiven::Set && finish.modeNotKept;
  if (finish.check == StampCheck::None && !lookAtMode) return true;
  struct stat held {};
  if (!ReadBack(finish.fd, link, held)) return finish.check == StampCheck::None;
  if (lookAtMode) NoteModeShown(held, *finish.mode, finish.modeNotKept);
  switch (finish.check) {
    case StampCheck::None:
      return true;
    case StampCheck::Stamp:
      return HoldsTime(held, finish.stamp);
    case StampCheck::BeforeSource:
      return HoldsOldestTime(held, finish.sourceTime);
  }
  return true;
}

}  // namespace platform
