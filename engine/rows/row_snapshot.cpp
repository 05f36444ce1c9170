/*
 * Measures the list's rows, then copies them into one block; reading a row copies nothing, only
 * views that block.
 */
#include "engine/rows/row_snapshot.h"

namespace engine {

RowSnapshot::RowSnapshot(const TextList& list) {
  const int count = list.Count();
  std::size_t size = 0;
  for (int index = 0; index < count; ++index) size += list.Row(index).size();
  text_.reserve(size);
  ends_.reserve(static_cast<std::size_t>(count));
  for (int index = 0; index < count; ++index) {
    text_ += list.Row(index);
    ends_.push_back(text_.size());
  }
}

std::string_view RowSnapshot::Row(int index) const {
  const auto at = static_cast<std::size_t>(index);
  // Rows "ab", "" and "c" end at 2, 2 and 3, so row 2 spans 2 to 3.
  const std::size_t begin = at == 0 ? 0 : ends_[at - 1];
  return std::string_view(text_).substr(begin, ends_[at] - begin);
}

}  // namespace engine
