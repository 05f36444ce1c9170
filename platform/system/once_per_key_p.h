#pragma once
// Work done once per key among threads that may ask for it at once: the first to ask does it;
// the others wait until it is done. For the platform's own implementation files only. Thread
// contract: any thread.
#include <condition_variable>
#include <mutex>
#include <unordered_map>

namespace platform {

template <typename Key>
class OncePerKey {
 public:
  template <typename Work>
  void Do(const Key& key, Work work) {
    std::unique_lock lock(mutex_);
    // Not a structured binding: clang 14 (clang-tidy's, the fuzzing build's) cannot capture one.
    const auto emplaced = done_.emplace(key, false);
    const auto place = emplaced.first;
    if (!emplaced.second) {
      finished_.wait(lock, [&place] { return place->second; });
      return;
    }
    lock.unlock();
    work();
    lock.lock();
    place->second = true;
    finished_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable finished_;
  std::unordered_map<Key, bool> done_;  // under the lock: false while the work is under way
};

}  // namespace platform
