#pragma once
// The process's open-file limit lowered for a scope and restored when the scope is left, also
// by a failed assertion. POSIX only. Use from one thread.
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace testsupport {

class LoweredOpenFileLimit {
 public:
  explicit LoweredOpenFileLimit(rlim_t limit) {
    EXPECT_EQ(getrlimit(RLIMIT_NOFILE, &saved_), 0);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    lowered_ = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    EXPECT_TRUE(lowered_) << "the open-file limit cannot be lowered to " << limit;
  }
  ~LoweredOpenFileLimit() {
    if (lowered_) {
      EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &saved_), 0);
    }
  }
  LoweredOpenFileLimit(const LoweredOpenFileLimit&) = delete;
  LoweredOpenFileLimit& operator=(const LoweredOpenFileLimit&) = delete;

 private:
  rlimit saved_{};
  bool lowered_ = false;
};

}  // namespace testsupport
