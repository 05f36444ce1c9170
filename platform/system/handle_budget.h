#pragma once
// The open handles that the threads of one job keep from one step to the next (a walk's open
// directories, the copies waiting for their sync), drawn from the process's open-file limit less
// a reserve: what the rest of the program holds, and the handles a step opens for a moment only.
// A holder refused a handle keeps fewer: a walk closes levels it can reopen, a run of copies is
// synced sooner. A handle that must stay open whatever the budget says is counted all the same,
// so that the others keep fewer. Thread contract: any thread.
#include <atomic>
#include <cstddef>

namespace platform {

class HandleBudget;

// One handle counted against a budget, given back when the share dies or is emptied. Its owner
// declares it before the handle it stands for, so that the handle is closed first.
class HandleShare {
 public:
  HandleShare() = default;
  HandleShare(HandleShare&& other) noexcept;
  HandleShare& operator=(HandleShare&& other) noexcept;
  ~HandleShare();

  explicit operator bool() const { return budget_ != nullptr; }

 private:
  friend class HandleBudget;
  explicit HandleShare(HandleBudget* budget) : budget_(budget) {}

  HandleBudget* budget_ = nullptr;
};

class HandleBudget {
 public:
  HandleBudget();  // sized from the process's open-file limit and the files it holds open now
  explicit HandleBudget(std::size_t size);
  HandleBudget(const HandleBudget&) = delete;
  HandleBudget& operator=(const HandleBudget&) = delete;

  std::size_t Size() const { return size_; }
  // A free handle, or an empty share when none is free.
  HandleShare TryTake();
  // A handle even when none is free: for one that must stay open (a walk's root, the directory
  // it stands in).
  HandleShare Take();

 private:
  friend class HandleShare;

  const std::size_t size_;
  std::atomic<std::ptrdiff_t> free_;  // below 0 while handles that must stay open exceed it
};

}  // namespace platform
