#pragma once
// A job's looks at the files its rows name (one or more per row), shared between the job's
// thread and threads of their own, each with a walk of its own: the looks' threads work ahead of
// the job in blocks of rows, and a job that would wait for them takes the next block for itself
// instead, so the threads share the looks whichever of them is the busiest. More than one
// looks' thread keeps several looks in flight, where each waits for a round trip.
// Thread contract: constructed, read and destroyed by the job's thread.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/rows/row_snapshot.h"
#include "engine/update/listed_absence.h"
#include "platform/drives/drive_table.h"
#include "platform/system/handle_budget.h"
#include "platform/walking/file_entry.h"
#include "platform/walking/path_walk.h"

namespace engine {

// What a look at a row's file found; time, attributes and size only when found.
struct RowLook {
  platform::Presence presence = platform::Presence::Unknown;
  std::uint32_t time = 0;
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;  // in bytes
};

// A look at path through walk; entry is room for what the walk finds, kept from one look to the
// next.
RowLook LookAtPath(platform::PathWalk& walk, std::string_view path, platform::FileEntry& entry);

// The path that a row names, made in room (kept from row to row) or the row itself. Called on
// both threads: it reads nothing that changes.
using PathOfRow = std::function<std::string_view(std::string_view row, std::string& room)>;

// The looks at the paths of one path maker that first ask their directory's listing whether the
// file is there at all.
struct ListedLooks {
  std::size_t path = 0;              // which of the path makers
  ListedAbsence* absence = nullptr;  // none: each file is looked at on its own
};

// Told of each row's looks (one per path maker) as soon as they are done, on the thread that
// took them, which may be any of the looks' threads: for what is learnt ahead of the job.
using RowLooked = std::function<void(const RowLook* looks)>;

class RowLooks {
 public:
  // Starts looking at the paths that each of pathsOf makes of the rows of rows, from the first
  // row, on up to threads threads of its own; every thread's walk draws from handles. rows and
  // handles outlive this. Throws std::system_error when the system cannot make one thread.
  RowLooks(const platform::DriveTable& drives, const RowSnapshot& rows,
           std::vector<PathOfRow> pathsOf, platform::HandleBudget& handles, int threads = 1,
           ListedLooks listed = {}, RowLooked looked = {});
  ~RowLooks();  // stops the looks and waits for the threads
  RowLooks(const RowLooks&) = delete;
  RowLooks& operator=(const RowLooks&) = delete;

  // The looks at row, one per path maker in their order, valid until the next call; rows are
  // asked for in order, each once.
  const RowLook* At(int row);
  // As At, but only when row's looks are done already: nullptr, without waiting or looking,
  // when they are not.
  const RowLook* TryAt(int row);

 private:
  // One thread's way to the files: its walk and the room its looks reuse.
  struct Looker {
    Looker(const platform::DriveTable& drives, platform::HandleBudget& handles)
        : walk(drives, &handles) {}
    platform::PathWalk walk;
    platform::FileEntry entry;
    std::string path;
  };
  // Looks at the rows of the block that starts at row, into the ring; then, under the lock,
  // marks it done.
  void LookAtBlock(Looker& looker, int row, std::unique_lock<std::mutex>& lock);
  // Under the lock: the rows of the next block that nobody has taken, if the ring has room for
  // them; false when there is none.
  bool TakeBlock(int& row);
  void Look();  // a thread's body

  // Rows are taken a block at a time, one lock each; the ring holds so many blocks, or two per
  // thread.
  static constexpr int kBlock = 64;
  // Ahead of copies in flight (the looks that ask their listings), shorter blocks, so that a
  // short list still keeps each thread busy, and a ring of so many rows: the looks then reach the
  // rows of the next directories, whose copies can be in flight beside those of this one. Ahead
  // of one copy at a time the ring stays short: looks far ahead of the copies cost the copying
  // thread more than they save.
  static constexpr int kBlockInFlight = 8;
  static constexpr int kRowsInFlight = 4096;
  static constexpr int kBlocks = 16;
  // The block of row is looked at, under the lock.
  bool BlockDone(int row) const;

  const platform::DriveTable& drives_;
  platform::HandleBudget& handles_;
  const RowSnapshot& rows_;
  const std::vector<PathOfRow> pathsOf_;
  const ListedLooks listed_;
  const RowLooked looked_;
  const int rowsPerBlock_;
  const int blocks_;
  const std::size_t rowsInRing_;
  std::vector<RowLook> ring_;  // row r's looks from (r % rowsInRing_) * the paths per row
  Looker own_;                 // the job's thread's, for the blocks it takes for itself
  int readable_ = 0;           // the job's thread only: rows below this are looked at in ring_
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<int> done_;  // under the lock: the block done in each of the ring's places, or -1
  int taken_ = 0;          // under the lock: rows below this are taken, by either thread
  int released_ = 0;       // under the lock: rows the job no longer reads
  bool stopping_ = false;  // under the lock
  std::vector<std::thread> threads_;  // started once everything else is set
};

}  // namespace engine
