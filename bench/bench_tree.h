#pragma once
// The generated tree of the benchmark: building it, changing part of it between cycles, checking
// that one tree is a true copy of another, and removing it. Single-threaded.
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct TreeShape {
  std::int64_t files = 100'000;
  std::int64_t filesPerDirectory = 500;
  std::int64_t fileSize = 1024;
  std::int64_t deletedShare = 100;  // the third cycle deletes one file in so many
};

// A fresh directory under $TMPDIR (else /tmp); throws when it cannot be made.
std::string MakeScratchDirectory();

// Writes shape.files files below root (directories d0000.., files f000000.dat), all with one
// old last-write time, so a later touch is surely newer.
void BuildTree(const std::string& root, const TreeShape& shape);

// Gives every hundredth file a newer last-write time and deletes one file in shape.deletedShare
// (none of the touched ones); returns how many files each touched, and the deleted files' paths
// relative to root.
struct Changes {
  std::int64_t touched = 0;
  std::int64_t deleted = 0;
  std::vector<std::string> deletedPaths;
};
Changes TouchAndDelete(const std::string& root, const TreeShape& shape);

// True when copy holds exactly the files of original (same relative names, sizes and
// last-write times, to the nanosecond or to less than timePrecisionNs, the finest step the copy's
// file system keeps) and the same directories; else false, with the first difference in
// difference.
bool IsTrueCopy(const std::string& original, const std::string& copy, std::string& difference,
                std::int64_t timePrecisionNs = 1);

void RemoveTree(const std::string& root);

}  // namespace bench
