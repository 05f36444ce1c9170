#pragma once
// The rows of one list, kept in chunks of at most 128 with a counted index over the chunks, so
// that finding, inserting and deleting the row at any position costs about log n, never n.
// Threading: not synchronised; its owner uses it from one thread.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class RowChunks {
 public:
  int Count() const { return count_; }
  const std::string& At(int index) const;
  void Insert(int index, std::string row);
  void Erase(int index);
  void Clear();

  // The position a row takes in a list kept in case-insensitive order: after every row that
  // compares equal, so equal rows keep their order of adding.
  int SortedPosition(const std::string& row) const;

 private:
  struct Place {
    std::size_t chunk;
    int offset;
  };
  Place Locate(int index) const;
  int RowsBefore(std::size_t chunk) const;
  void AddToIndex(std::size_t chunk, int delta);
  void RebuildIndex();
  void MergeIfSparse(std::size_t chunk);

  std::vector<std::vector<std::string>> chunks_;  // none of them empty
  std::vector<int> counted_index_;                // Fenwick tree over the chunk sizes
  int count_ = 0;
};

// Case-insensitive order of the sorted lists: bytes compared one by one with ASCII letters
// folded to lower case; other bytes (UTF-8 sequences included) compare by value.
bool FoldedLess(const std::string& left, const std::string& right);

}  // namespace engine
