#include "engine/copy_flight.h"

#include <system_error>
#include <utility>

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
  for (std::thread& thread : threads_) thread.join();
}

void CopyFlight::TakeAhead(int row) {
  const int most = static_cast<int>(threads_.size()) * kHandedPerThread;
  while (looked_ < rows_.Count() &&
         (looked_ <= row || (entries_.size() < kRowsAhead && handedOut_ < most))) {
    Entry& entry = entries_.emplace_back();
    entry.row = looked_;
    const RowLook* looks = looks_.At(looked_++);
    entry.settled.source = looks[0];
    entry.settled.target = looks[1];
    // Once the target's disk has gone, nothing more is handed out to be written under its root.
    if (pass_.driveLost || RowCopier::LooksCurrent(looks[0], looks[1])) continue;
    entry.settled.handled = true;
    ++handedOut_;
    {
      std::lock_guard lock(mutex_);
      waiting_.push_back(&entry);
    }
    handedOutRow_.notify_one();
  }
}

CopyFlight::Row CopyFlight::Take(int row, const std::function<void()>& beforeWait) {
  TakeAhead(row);
  Entry& next = entries_.front();
  if (next.settled.handled) {
    std::unique_lock lock(mutex_);
    if (!next.done) {
      lock.unlock();
      if (beforeWait) beforeWait();
      lock.lock();
      settledRow_.wait(lock, [&next] { return next.done; });
    }
    --handedOut_;
  }
  Row taken = std::move(next.settled);
  entries_.pop_front();
  // The room it leaves goes to the rows behind it at once, not at the next row's turn.
  TakeAhead(row + 1);
  return taken;
}

void CopyFlight::Serve() {
  RowCopier copier(pass_);
  std::unique_lock lock(mutex_);
  for (;;) {
    handedOutRow_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
    if (ending_) return;
    Entry* entry = waiting_.front();
    waiting_.pop_front();
    lock.unlock();
    const std::string source(rows_.Row(entry->row));
    RowCopier::Result result = copier.Handle(source, targetOf_(source), entry->settled.source,
                                             entry->settled.target, true, {});
    if (copyMade_ && result.attempt == RowCopier::Attempt::Copied) copyMade_(source);
    lock.lock();
    entry->settled.result = std::move(result);
    entry->done = true;
    settledRow_.notify_one();
  }
}

}  // namespace engine
