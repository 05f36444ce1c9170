#pragma once
// The update pass's looks at its source rows, made ahead on a thread of their own with a walk
// of their own, so that the pass looks at the target of one row while the source of the next
// is being looked at. Thread contract: constructed, read and destroyed by the pass's thread.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/row_snapshot.h"
#include "platform/drive_table.h"
#include "platform/path_walk.h"

namespace engine {

// What a look at a source row found; time and attributes only when found.
struct SourceLook {
  bool found = false;
  std::uint32_t time = 0;
  std::uint32_t attributes = 0;
};

// A look at the source path through walk.
SourceLook LookAtSource(platform::PathWalk& walk, std::string_view path);

class SourceLooks {
 public:
  // Starts looking at the rows of rows (which outlive this) from the first one. Throws
  // std::system_error when the system cannot make the thread.
  SourceLooks(const platform::DriveTable& drives, const RowSnapshot& rows);
  ~SourceLooks();  // stops the looks and waits for the thread
  SourceLooks(const SourceLooks&) = delete;
  SourceLooks& operator=(const SourceLooks&) = delete;

  // The look at row; rows are asked for in order, each once. Waits until it has been made.
  SourceLook At(int row);

 private:
  void Look();  // the thread's body

  // Rows are handed over in blocks, one lock each; so many blocks may be looked at ahead.
  static constexpr int kBlock = 256;
  static constexpr int kAhead = 4;

  const platform::DriveTable& drives_;
  const RowSnapshot& rows_;
  std::vector<SourceLook> ring_;  // row r is at r % its size
  int readable_ = 0;              // pass's thread only: rows known to be looked at
  std::mutex mutex_;
  std::condition_variable changed_;
  int looked_ = 0;         // under the lock: rows looked at
  int released_ = 0;       // under the lock: rows the pass no longer reads
  bool stopping_ = false;  // under the lock
  std::thread thread_;     // last: it starts once everything else is set
};

}  // namespace engine
