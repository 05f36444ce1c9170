#include "platform/system/handle_budget.h"

#include <utility>

#include "platform/system/open_file_limit.h"

namespace platform {
namespace {

// Handles a job's threads open for a moment only (a source and its copy, a directory being
// listed or reached), and those the rest of the program opens while a job runs.
constexpr std::size_t kMomentary = 16;

std::size_t SizeForThisProcess() {
  const std::size_t reserve = OpenFiles() + kMomentary;
  const std::size_t limit = OpenFileLimit();
  return limit > reserve ? limit - reserve : 0;
}

}  // namespace

HandleShare::HandleShare(HandleShare&& other) noexcept
    : budget_(std::exchange(other.budget_, nullptr)) {}

HandleShare& HandleShare::operator=(HandleShare&& other) noexcept {
  if (this != &other) {
    HandleShare given(std::move(*this));
    budget_ = std::exchange(other.budget_, nullptr);
  }
  return *this;
}

HandleShare::~HandleShare() {
  if (budget_) budget_->free_.fetch_add(1);
}

HandleBudget::HandleBudget() : HandleBudget(SizeForThisProcess()) {}

HandleBudget::HandleBudget(std::size_t size)
    : size_(size), free_(static_cast<std::ptrdiff_t>(size)) {}

HandleShare HandleBudget::TryTake() {
  std::ptrdiff_t free = free_.load();
  while (free > 0) {
    if (free_.compare_exchange_weak(free, free - 1)) return HandleShare(this);
  }
  return HandleShare();
}

HandleShare HandleBudget::Take() {
  free_.fetch_sub(1);
  return HandleShare(this);
}

}  // namespace platform
