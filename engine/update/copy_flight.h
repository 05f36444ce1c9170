#pragma once
// The update pass's rows taken ahead of the window's order, with several copies in flight: each
// row's looks are read in order; a row that the looks do not show current is handled on one of
// the flight's threads, each with a copier of its own; the rows are taken back in their order.
// The threads spread over the directories of the rows taken ahead: a network file system lets
// one change of a directory's entries through at a time, each a round trip, so copies into
// several directories at once go further than copies into one.
// Thread contract: made, used and destroyed by the pass's thread; the rows are handled on the
// flight's threads.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/rows/row_snapshot.h"
#include "engine/update/row_copier.h"
#include "engine/update/row_looks.h"

namespace engine {

// Called on a flight's thread once a row's copy has been made, with its source: a way for tests
// to make copies finish out of order.
using CopyMadeHook = std::function<void(std::string_view source)>;

class CopyFlight {
 public:
  // Starts up to threads threads (at least one, or throws std::system_error); targetOf makes a
  // row's target path; everything given outlives the flight.
  CopyFlight(int threads, const PassShare& pass, const RowSnapshot& rows, RowLooks& looks,
             std::function<std::string(std::string_view source)> targetOf,
             CopyMadeHook copyMade = {});
  ~CopyFlight();  // lets the rows under way end, drops those not begun, waits for its threads
  CopyFlight(const CopyFlight&) = delete;
  CopyFlight& operator=(const CopyFlight&) = delete;

  // What row row, the next in order, came to once it is settled: ahead (see
  // RowCopier::SettledAhead) or by a copier. Before waiting for a copy, beforeWait runs,
  // so that the window can show the file being copied. While it waits, the copies that lack
  // room are given it (the pass's thread is the run's own).
  RowCopier::Result Take(int row, const std::function<void()>& beforeWait);

 private:
  struct Entry {
    int row = 0;
    int directory = 0;  // rows in one directory one after another share its number
    RowLook source;
    RowLook target;  // as the case plan sees it
    RowCopier::Result settled;
    bool handedOut = false;  // to a copier: not settled ahead
    bool done = false;       // under the lock, for a row handed out
  };
  // How the next row is taken from the looks: Needed, even without room, waiting for its looks;
  // WhenLooked, when there is room and its looks are done.
  enum class Taking { Needed, WhenLooked };
  // Takes the next row into entries_, handing it out when it may be due; false when none was
  // taken.
  bool TakeNext(Taking how);
  // Takes every row up to row, and those behind it whose looks are done while there is room.
  void TakeAhead(int row);
  // Under the lock: the waiting row to begin next, the first of those in the directory with the
  // fewest threads at work in it; taken out of waiting_.
  Entry* NextToBegin();
  void Serve();  // a thread's body
  // A copy's request for room, on a flight's thread: waits until the pass's thread has made it.
  platform::HandleShare AskRoom(platform::CopyRun::Room lacking);
  // Under the lock, on the pass's thread: makes the room the copies wait for.
  void GiveRoom(std::unique_lock<std::mutex>& lock);

  static constexpr std::size_t kRowsAhead = 4096;  // rows taken ahead at most
  // How often the pass, waiting for a copy, hands out the rows looked at meanwhile.
  static constexpr std::chrono::milliseconds kHandOutPause{5};

  const PassShare& pass_;
  const RowSnapshot& rows_;
  RowLooks& looks_;
  const std::function<std::string(std::string_view)> targetOf_;
  const CopyMadeHook copyMade_;
  std::deque<Entry> entries_;       // the pass's thread: taken, not yet given back, in order
  int looked_ = 0;                  // the pass's thread: rows taken from the looks so far
  std::string_view lastDirectory_;  // the pass's thread: the directory of the row looked_ - 1
  int directories_ = 0;             // the pass's thread: directory numbers given so far
  std::mutex mutex_;
  std::condition_variable handedOutRow_;  // for the threads
  std::condition_variable settledRow_;    // for the pass's thread
  std::deque<Entry*> waiting_;            // under the lock: handed out, not yet begun
  std::map<int, int> atWork_;             // under the lock: threads at work per directory
  // A copy waiting for room: what it lacks, and the handle it is given.
  struct RoomWanted {
    platform::CopyRun::Room lacking;
    platform::HandleShare given;
    bool answered = false;
  };
  std::vector<RoomWanted*> roomWanted_;  // under the lock: copies waiting for room
  std::condition_variable roomGiven_;    // for the threads
  bool ending_ = false;                  // under the lock
  std::vector<std::thread> threads_;
};

}  // namespace engine
