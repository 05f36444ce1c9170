#pragma once
// A copy whose time stamp, and for a new file its name, wait until its data is known to be on the
// disk. For the platform's own implementation files only.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>
#include <system_error>

#include "platform/copying/copy_failure_text.h"
#include "platform/copying/copy_finish_p.h"
#include "platform/copying/kept_metadata_p.h"
#include "platform/copying/lent_directory_p.h"
#include "platform/copying/run_sync_p.h"
#include "platform/copying/temp_file.h"
#include "platform/system/handle_budget.h"
#include "platform/system/unique_fd.h"

namespace platform {

// A file is stamped through its open descriptor, exactly the file written; a link (which cannot
// be opened) through its name in its directory.
struct PendingCopy {
  std::size_t number = 0;  // which of the run's named copies it is
  HandleShare share{};     // the budget's handle that file holds
  UniqueFd file{};         // the copied file, or the link's directory; maybe none once synced
  std::string linkName{};  // empty for a file
  dev_t device = 0;        // the file system it was written to
  const RunSync* sync = nullptr;  // how the run's copies reach that file system's disk
  bool synced = false;            // its data reached the disk before it was named, and it took its
                                  // stamp then: only its file is left to close, if still open
  bool syncedWhole = true;        // its file system's own sync reaches the disk: once the copy is
                                  // named and stamped, that sync makes its name and stamp durable
  timespec sourceTime{};
  timespec sourceAccess{};  // the source's access time, which the copy takes too
  std::string source{};
  std::string target{};
  // A new file without a name yet: it takes its source's permission bits, its stamp and then
  // its name in this directory only once its data is on the disk. Until then nothing of it shows,
  // and a crash leaves nothing behind.
  std::shared_ptr<const LentDirectory> nameDirectory{};
  std::string laterName{};
  mode_t mode = 0;
  std::atomic<bool>* modeNotKept = nullptr;  // the run's: set when the target holds no such bits

  bool AwaitsName() const { return nameDirectory != nullptr; }

  // Stamps the copy with time; one awaiting its name takes its permission bits first and its
  // name last (never over an entry that appeared meanwhile: false, errno EEXIST). With readBack
  // (the source's time), the stamp counts only once read back: one the target did not keep
  // fails, and a named copy then goes back to the oldest stamp, so that it never looks current.
  // failure is the reason when false.
  bool Finish(const timespec& time, bool readBack, std::string& failure) const {
    CopyFinish finish{.fd = file.Get(),
                      .link = linkName.empty() ? nullptr : linkName.c_str(),
                      .mode = AwaitsName() ? std::optional(mode) : std::nullopt,
                      .access = sourceAccess,
                      .stamp = time,
                      .check = readBack ? StampCheck::Stamp : StampCheck::None,
                      .modeNotKept = modeNotKept};
    const bool finished =
        AwaitsName() ? FinishCopy(finish,
                                  [this] {
                                    return NameUnnamedFile(file.Get(), nameDirectory->fd.Get(),
                                                           laterName.c_str());
                                  })
                     : FinishAttributes(finish);
    if (finished) return true;
    const int error = errno;
    failure = error != 0 ? CopyFailureText(std::error_code(error, std::system_category()))
                         : kStampNotKeptText;
    if (error == 0 && !AwaitsName()) {
      finish.mode.reset();
      finish.stamp = {0, 0};
      finish.check = StampCheck::None;
      FinishAttributes(finish);
    }
    return false;
  }
};

}  // namespace platform
