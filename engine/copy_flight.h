#pragma once
// The update pass's rows taken ahead of the window's order, with several copies in flight: each
// row's looks are read in order; a row that the looks do not show current is handled on one of
// the flight's threads, each with a copier of its own; the rows are taken back in their order.
// Thread contract: made, used and destroyed by the pass's thread; the rows are handled on the
// flight's threads.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/row_copier.h"
#include "engine/row_looks.h"
#include "engine/row_snapshot.h"

namespace engine {

// Called on a flight's thread once a row's copy has been made, with its source: a way for tests
// to make copies finish out of order.
using CopyMadeHook = std::function<void(std::string_view source)>;

class CopyFlight {
 public:
  // A row as the flight gives it back.
  struct Row {
    RowLook source;
    RowLook target;
    bool handled = false;  // a copier handled it; else the looks showed it current, or the
                           // target's disk was gone before it was handed out
    RowCopier::Result result;
  };

  // Starts up to threads threads (at least one, or throws std::system_error); targetOf makes a
  // row's target path; everything given outlives the flight.
  CopyFlight(int threads, const PassShare& pass, const RowSnapshot& rows, RowLooks& looks,
             std::function<std::string(std::string_view source)> targetOf,
             CopyMadeHook copyMade = {});
  ~CopyFlight();  // lets the rows under way end, drops those not begun, waits for its threads
  CopyFlight(const CopyFlight&) = delete;
  CopyFlight& operator=(const CopyFlight&) = delete;

  // Row row, the next in order, once it is settled; before waiting for a copy, beforeWait runs,
  // so that the window can show the file being copied.
  Row Take(int row, const std::function<void()>& beforeWait);

 private:
  struct Entry {
    int row = 0;
    Row settled;
    bool done = false;  // under the lock, for a handled row
  };
  // Takes rows from the looks into entries_, handing out those that may be due, while the
  // flight has room; always up to row.
  void TakeAhead(int row);
  void Serve();  // a thread's body

  // Rows taken ahead at most, and rows handed out but not taken back per thread.
  static constexpr std::size_t kRowsAhead = 1024;
  static constexpr int kHandedPerThread = 2;

  const PassShare& pass_;
  const RowSnapshot& rows_;
  RowLooks& looks_;
  const std::function<std::string(std::string_view)> targetOf_;
  const CopyMadeHook copyMade_;
  std::deque<Entry> entries_;  // the pass's thread: taken, not yet given back, in order
  int looked_ = 0;             // the pass's thread: rows taken from the looks so far
  int handedOut_ = 0;          // the pass's thread: handled rows in entries_
  std::mutex mutex_;
  std::condition_variable handedOutRow_;  // for the threads
  std::condition_variable settledRow_;    // for the pass's thread
  std::deque<Entry*> waiting_;            // under the lock: handed out, not yet begun
  bool ending_ = false;                   // under the lock
  std::vector<std::thread> threads_;
};

}  // namespace engine
