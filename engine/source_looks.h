#pragma once
// The update pass's looks at its source rows, shared between the pass's thread and a thread of
// their own, each with a walk of its own: the looks' thread works ahead of the pass in blocks of
// rows, and a pass that catches up with it takes the next block for itself instead of waiting,
// so the two threads share the looks whichever of them is the busier.
// Thread contract: constructed, read and destroyed by the pass's thread.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/row_snapshot.h"
#include "platform/drive_table.h"
#include "platform/file_entry.h"
#include "platform/path_walk.h"

namespace engine {

// What a look at a source row found; time and attributes only when found.
struct SourceLook {
  bool found = false;
  std::uint32_t time = 0;
  std::uint32_t attributes = 0;
};

// A look at the source path through walk; entry is room for what the walk finds, kept from one
// look to the next.
SourceLook LookAtSource(platform::PathWalk& walk, std::string_view path, platform::FileEntry& entry);

class SourceLooks {
 public:
  // Starts looking at the rows of rows (which outlive this) from the first one. Throws
  // std::system_error when the system cannot make the thread.
  SourceLooks(const platform::DriveTable& drives, const RowSnapshot& rows);
  ~SourceLooks();  // stops the looks and waits for the thread
  SourceLooks(const SourceLooks&) = delete;
  SourceLooks& operator=(const SourceLooks&) = delete;

  // The look at row; rows are asked for in order, each once.
  SourceLook At(int row);

 private:
  void Look();  // the thread's body

  // Rows are taken a block at a time, one lock each; the thread works at most so many blocks
  // ahead of the pass.
  static constexpr int kBlock = 64;
  static constexpr int kAhead = 16;

  const platform::DriveTable& drives_;
  const RowSnapshot& rows_;
  std::vector<SourceLook> ring_;  // row r is at r % its size
  // The pass's thread only.
  platform::PathWalk ownWalk_;  // for the blocks the pass takes for itself
  platform::FileEntry ownEntry_;
  int ownBlockEnd_ = 0;  // rows below this, from the block the pass took last, are its own
  int readable_ = 0;     // rows below this are looked at in ring_
  std::mutex mutex_;
  std::condition_variable changed_;
  int taken_ = 0;          // under the lock: rows below this are taken, by either thread
  int looked_ = 0;         // under the lock: the thread's rows below this are looked at
  int released_ = 0;       // under the lock: rows the pass no longer reads
  bool stopping_ = false;  // under the lock
  std::thread thread_;     // last: it starts once everything else is set
};

}  // namespace engine
