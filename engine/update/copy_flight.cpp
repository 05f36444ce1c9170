#include "engine/update/copy_flight.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/update/case_plan.h"
#include "platform/walking/directory_part.h"

namespace engine {

CopyFlight::CopyFlight(int threads, const PassShare& pass, const RowSnapshot& rows, RowLooks& looks,
                       std::function<std::string(std::string_view)> targetOf, CopyMadeHook copyMade)
    : pass_(pass),
      rows_(rows),
      looks_(looks),
      targetOf_(std::move(targetOf)),
      copyMade_(std::move(copyMade)) {
  // Fewer threads than asked for still keep copies in flight; none at all is the caller's to
  // handle.
  for (int made = 0; made < threads; ++made) {
    try {
      threads_.emplace_back([this] { Serve(); });
    } catch (const std::system_error&) {
      if (threads_.empty()) throw;
      break;
    }
  }
}

CopyFlight::~CopyFlight() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    waiting_.clear();
  }
  handedOutRow_.notify_all();
  roomGiven_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool CopyFlight::TakeNext(Taking how) {
  if (looked_ >= rows_.Count() || (how != Taking::Needed && entries_.size() >= kRowsAhead)) {
    return false;
  }
  const RowLook* looks = how == Taking::Needed ? looks_.At(looked_) : looks_.TryAt(looked_);
  if (!looks) return false;
  Entry& entry = entries_.emplace_back();
  entry.row = looked_++;
  // Rows are told apart by what comes before their last name: nothing to make per row.
  const std::string_view row = rows_.Row(entry.row);
  const std::string_view directory = platform::DirectoryPart(row);
  if (directory != lastDirectory_ || directories_ == 0) {
    lastDirectory_ = directory;
    ++directories_;
  }
  entry.directory = directories_;
  entry.source = looks[0];
  entry.target = pass_.casePlan ? pass_.casePlan->TargetLook(entry.row, looks[1]) : looks[1];
  if (std::optional<RowCopier::Result> ahead =
          RowCopier::SettledAhead(pass_, entry.row, entry.source, entry.target)) {
    entry.settled = std::move(*ahead);
    return true;
  }
  entry.handedOut = true;
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(&entry);
  }
  handedOutRow_.notify_one();
  return true;
}

void CopyFlight::TakeAhead(int row) {
  while (looked_ <= row && TakeNext(Taking::Needed)) {
  }
  while (TakeNext(Taking::WhenLooked)) {
  }
}

RowCopier::Result CopyFlight::Take(int row, const std::function<void()>& beforeWait) {
  TakeAhead(row);
  Entry& next = entries_.front();
  if (next.handedOut) {
    std::unique_lock lock(mutex_);
    if (!next.done) {
      lock.unlock();
      if (beforeWait) beforeWait();
      lock.lock();
      // While this row's copy is under way, the rows looked at meanwhile are handed out, so that
      // one slow copy holds up no other; the looks stay on their own threads, off the pass's
      // raised priority.
      const auto settledOrWanted = [&] { return next.done || !roomWanted_.empty(); };
      while (!next.done) {
        if (settledRow_.wait_for(lock, kHandOutPause, settledOrWanted)) {
          GiveRoom(lock);
          continue;
        }
        lock.unlock();
        while (TakeNext(Taking::WhenLooked)) {
        }
        lock.lock();
      }
    }
  }
  RowCopier::Result taken = std::move(next.settled);
  entries_.pop_front();
  // The room it leaves goes to the rows behind it at once, not at the next row's turn.
  TakeAhead(row + 1);
  return taken;
}

void CopyFlight::GiveRoom(std::unique_lock<std::mutex>& lock) {
  while (!roomWanted_.empty()) {
    RoomWanted* wanted = roomWanted_.back();
    roomWanted_.pop_back();
    lock.unlock();
    platform::HandleShare share = pass_.copies.MakeRoom(wanted->lacking);
    lock.lock();
    wanted->given = std::move(share);
    wanted->answered = true;
  }
  roomGiven_.notify_all();
}

platform::HandleShare CopyFlight::AskRoom(platform::CopyRun::Room lacking) {
  RoomWanted wanted{lacking, {}, false};
  std::unique_lock lock(mutex_);
  if (ending_) return pass_.handles.Take();
  roomWanted_.push_back(&wanted);
  settledRow_.notify_one();
  roomGiven_.wait(lock, [&] { return wanted.answered || ending_; });
  if (wanted.answered) return std::move(wanted.given);
  // The pass is over: nobody makes room any more, and this copy is never counted.
  std::erase(roomWanted_, &wanted);
  return pass_.handles.Take();
}

CopyFlight::Entry* CopyFlight::NextToBegin() {
  auto best = waiting_.begin();
  int fewest = -1;
  // The rows of a directory wait one after another: only the first of each is weighed.
  for (auto at = waiting_.begin(); at != waiting_.end() && fewest != 0; ++at) {
    if (at != waiting_.begin() && (*at)->directory == (*std::prev(at))->directory) continue;
    const auto working = atWork_.find((*at)->directory);
    const int count = working == atWork_.end() ? 0 : working->second;
    if (fewest < 0 || count < fewest) {
      fewest = count;
      best = at;
    }
  }
  Entry* entry = *best;
  waiting_.erase(best);
  ++atWork_[entry->directory];
  return entry;
}

void CopyFlight::Serve() {
  RowCopier copier(pass_, [this](platform::CopyRun::Room lacking) { return AskRoom(lacking); });
  std::unique_lock lock(mutex_);
  for (;;) {
    handedOutRow_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
    if (ending_) return;
    Entry* entry = NextToBegin();
    lock.unlock();
    const std::string source(rows_.Row(entry->row));
    RowCopier::Result result =
        copier.Handle(source, targetOf_(source), entry->source, entry->target, {});
    if (copyMade_ && result.attempt == RowCopier::Attempt::Copied) copyMade_(source);
    lock.lock();
    if (--atWork_[entry->directory] == 0) atWork_.erase(entry->directory);
    entry->settled = std::move(result);
    entry->done = true;
    settledRow_.notify_one();
  }
}

}  // namespace engine
