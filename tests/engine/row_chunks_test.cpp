// The chunked rows behind every list: positions, sorted places and deletions against a plain
// vector, through enough rows that chunks split, empty and merge many times over.
#include "engine/rows/row_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

void ExpectSameRows(const engine::RowChunks& chunks, const std::vector<std::string>& plain) {
  ASSERT_EQ(chunks.Count(), static_cast<int>(plain.size()));
  for (int k = 0; k < chunks.Count(); ++k) ASSERT_EQ(chunks.At(k), plain[k]) << "row " << k;
}

TEST(RowChunks, EveryWayOfChangingTheRowsKeepsEachRowAtItsPosition) {
  // How a list is used: a scan's sorted inserts a directory at a time, a pass's removals from the
  // front, a copy's additions at the end, a job's deletions anywhere.
  std::mt19937 random(11);
  engine::RowChunks chunks;
  std::vector<std::string> plain;
  const auto insertSorted = [&](const std::string& row) {
    const int at = chunks.SortedPosition(row);
    ASSERT_EQ(
        at, std::upper_bound(plain.begin(), plain.end(), row, engine::FoldedLess) - plain.begin());
    chunks.Insert(at, row);
    plain.insert(plain.begin() + at, row);
  };
  for (int round = 0; round < 3; ++round) {
    for (int directory = 0; directory < 40; ++directory) {
      const std::string dir = "d:\\usr\\D" + std::to_string(random() % 1000) + "\\";
      for (int file = 0; file < 150; ++file) insertSorted(dir + "f" + std::to_string(random()));
    }
    ExpectSameRows(chunks, plain);
    for (int k = 0; k < 2000; ++k) {
      chunks.Erase(0);
      plain.erase(plain.begin());
    }
    ExpectSameRows(chunks, plain);
    for (int k = 0; k < 1500; ++k) {
      const int at = static_cast<int>(random() % plain.size());
      chunks.Erase(at);
      plain.erase(plain.begin() + at);
    }
    ExpectSameRows(chunks, plain);
    for (int k = 0; k < 1000; ++k) {
      const std::string row = "g:\\z" + std::to_string(k);
      chunks.Insert(chunks.Count(), row);
      plain.push_back(row);
    }
    ExpectSameRows(chunks, plain);
    for (int k = 0; k < 500; ++k) {
      const int at = static_cast<int>(random() % (plain.size() + 1));
      const std::string row = "x\\" + std::to_string(k);
      chunks.Insert(at, row);
      plain.insert(plain.begin() + at, row);
    }
    ExpectSameRows(chunks, plain);
    // Back to sorted rows for the next round's inserts.
    std::stable_sort(plain.begin(), plain.end(), engine::FoldedLess);
    chunks.Clear();
    for (const std::string& row : plain) chunks.Insert(chunks.Count(), row);
  }
  while (!plain.empty()) {
    chunks.Erase(static_cast<int>(plain.size() - 1));
    plain.pop_back();
  }
  ExpectSameRows(chunks, plain);
}

}  // namespace
