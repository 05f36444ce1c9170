#include "engine/rows/row_chunks.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>

namespace engine {

namespace {

// Small enough that moving the rows of one chunk is cheap, large enough that the index over the
// chunks stays short and the per-chunk overhead per row stays small.
constexpr int kMaxRows = 128;
constexpr int kSparseRows = kMaxRows / 4;

unsigned char Folded(char byte) {
  const auto value = static_cast<unsigned char>(byte);
  return value >= 'A' && value <= 'Z' ? value - 'A' + 'a' : value;
}

int Size(const std::vector<std::string>& chunk) { return static_cast<int>(chunk.size()); }

}  // namespace

bool FoldedLess(const std::string& left, const std::string& right) {
  // Paths in one list share long beginnings: equal bytes are skipped eight at a time, and only
  // where two bytes differ does the case of a letter count.
  const std::size_t common = std::min(left.size(), right.size());
  const char* a = left.data();
  const char* b = right.data();
  std::size_t i = 0;
  for (;;) {
    while (i + 8 <= common && std::memcmp(a + i, b + i, 8) == 0) i += 8;
    while (i < common && a[i] == b[i]) ++i;
    if (i == common) return left.size() < right.size();
    const unsigned char x = Folded(a[i]);
    const unsigned char y = Folded(b[i]);
    if (x != y) return x < y;
    ++i;
  }
}

const std::string& RowChunks::At(int index) const {
  assert(index >= 0 && index < count_);
  const Place place = Locate(index);
  return chunks_[place.chunk][place.offset];
}

void RowChunks::Insert(int index, std::string row) {
  assert(index >= 0 && index <= count_);
  if (chunks_.empty()) {
    chunks_.emplace_back().push_back(std::move(row));
    count_ = 1;
    RebuildIndex();
    return;
  }
  Place place = index == count_ ? Place{chunks_.size() - 1, Size(chunks_.back())} : Locate(index);
  if (Size(chunks_[place.chunk]) >= kMaxRows) {
    // Split before inserting, so that no chunk ever grows its storage past the limit.
    const bool at_end = place.chunk + 1 == chunks_.size() && place.offset == kMaxRows;
    const int keep = at_end ? kMaxRows : kMaxRows / 2;
    auto& full = chunks_[place.chunk];
    std::vector<std::string> tail(std::make_move_iterator(full.begin() + keep),
                                  std::make_move_iterator(full.end()));
    full.erase(full.begin() + keep, full.end());
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(place.chunk) + 1, std::move(tail));
    RebuildIndex();
    if (place.offset >= keep) {
      ++place.chunk;
      place.offset -= keep;
    }
  }
  auto& chunk = chunks_[place.chunk];
  chunk.insert(chunk.begin() + place.offset, std::move(row));
  ++count_;
  AddToIndex(place.chunk, 1);
}

void RowChunks::Erase(int index) {
  assert(index >= 0 && index < count_);
  const Place place = Locate(index);
  auto& chunk = chunks_[place.chunk];
  chunk.erase(chunk.begin() + place.offset);
  --count_;
  if (chunk.empty()) {
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(place.chunk));
    RebuildIndex();
    return;
  }
  AddToIndex(place.chunk, -1);
  MergeIfSparse(place.chunk);
}

void RowChunks::Clear() {
  chunks_.clear();
  counted_index_.clear();
  count_ = 0;
}

int RowChunks::SortedPosition(const std::string& row) const {
  const auto chunk = std::partition_point(
      chunks_.begin(), chunks_.end(),
      [&row](const std::vector<std::string>& c) { return !FoldedLess(row, c.back()); });
  if (chunk == chunks_.end()) return count_;
  const auto offset = std::upper_bound(chunk->begin(), chunk->end(), row, FoldedLess);
  return RowsBefore(chunk - chunks_.begin()) + static_cast<int>(offset - chunk->begin());
}

RowChunks::Place RowChunks::Locate(int index) const {
  // Descend the Fenwick tree: skip every chunk that ends at or before the index.
  std::size_t position = 0;
  int remaining = index;
  std::size_t step = 1;
  while (step * 2 <= chunks_.size()) step *= 2;
  for (; step > 0; step /= 2) {
    const std::size_t next = position + step;
    if (next <= chunks_.size() && counted_index_[next - 1] <= remaining) {
      position = next;
      remaining -= counted_index_[next - 1];
    }
  }
  return Place{position, remaining};
}

int RowChunks::RowsBefore(std::size_t chunk) const {
  int rows = 0;
  for (std::size_t i = chunk; i > 0; i &= i - 1) rows += counted_index_[i - 1];
  return rows;
}

void RowChunks::AddToIndex(std::size_t chunk, int delta) {
  for (std::size_t i = chunk + 1; i <= chunks_.size(); i += i & (~i + 1)) {
    counted_index_[i - 1] += delta;
  }
}

void RowChunks::RebuildIndex() {
  const std::size_t n = chunks_.size();
  counted_index_.assign(n, 0);
  for (std::size_t i = 1; i <= n; ++i) {
    counted_index_[i - 1] += Size(chunks_[i - 1]);
    const std::size_t parent = i + (i & (~i + 1));
    if (parent <= n) counted_index_[parent - 1] += counted_index_[i - 1];
  }
}

void RowChunks::MergeIfSparse(std::size_t chunk) {
  if (Size(chunks_[chunk]) >= kSparseRows) return;
  // Fold the sparse chunk into a neighbour that has room, so deletions never leave a long run
  // of near-empty chunks behind.
  std::size_t into;
  if (chunk > 0 && Size(chunks_[chunk - 1]) + Size(chunks_[chunk]) <= kMaxRows) {
    into = chunk - 1;
  } else if (chunk + 1 < chunks_.size() &&
             Size(chunks_[chunk]) + Size(chunks_[chunk + 1]) <= kMaxRows) {
    into = chunk;
    ++chunk;
  } else {
    return;
  }
  auto& target = chunks_[into];
  auto& source = chunks_[chunk];
  target.insert(target.end(), std::make_move_iterator(source.begin()),
                std::make_move_iterator(source.end()));
  chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk));
  RebuildIndex();
}

}  // namespace engine
