#pragma once
// The rows of a list as a job found them at its start, kept in one block: a job reads its input
// from here instead of asking the window for every row. The window refuses commands while a job
// runs, so the list cannot change under the job. Taken on the user-interface thread, then only
// read, with no lock since nothing changes it: by the job's thread, by its look-ahead threads and
// by the job's own actions on the user-interface thread.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/job_window.h"

namespace engine {

class RowSnapshot {
 public:
  RowSnapshot() = default;
  explicit RowSnapshot(const TextList& list);

  int Count() const { return static_cast<int>(ends_.size()); }
  std::string_view Row(int index) const;

 private:
  std::string text_;               // every row, one after the other
  std::vector<std::size_t> ends_;  // where each row ends in text_
};

}  // namespace engine
