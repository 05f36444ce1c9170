// The lists of the batch mode: the window's order for sorted lists, order of adding otherwise.
#include "engine/rows/row_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::RowList;

std::vector<std::string> Rows(const RowList& list) {
  std::vector<std::string> rows;
  for (int k = 0; k < list.Count(); ++k) rows.push_back(list.Row(k));
  return rows;
}

TEST(RowList, SortedListsFoldAsciiLettersAndKeepEqualRowsInTheirOrderOfAdding) {
  struct Case {
    std::vector<std::string> added;
    std::vector<std::string> sorted;
  };
  const Case cases[] = {
      {{"d:\\b", "d:\\A", "d:\\a"}, {"d:\\A", "d:\\a", "d:\\b"}},
      {{"d:\\a", "d:\\A"}, {"d:\\a", "d:\\A"}},
      // "_" lies between the upper- and lower-case letters: folding puts it before them.
      {{"d:\\b", "d:\\_", "d:\\B"}, {"d:\\_", "d:\\b", "d:\\B"}},
      {{"d:\\x\\y", "d:\\x", "d:\\x\\"}, {"d:\\x", "d:\\x\\", "d:\\x\\y"}},
      // Bytes of UTF-8 sequences compare by value, after every ASCII letter.
      {{"d:\\\xc3\xa8", "d:\\z", "d:\\E"}, {"d:\\E", "d:\\z", "d:\\\xc3\xa8"}},
  };
  for (const Case& c : cases) {
    RowList list(RowList::Order::Sorted);
    for (const std::string& row : c.added) list.Add(row);
    EXPECT_EQ(Rows(list), c.sorted);
  }
}

TEST(RowList, FoldedOrderHoldsWhereLongPathsFirstDiffer) {
  struct Case {
    std::string left;
    std::string right;
    bool less;  // left before right
  };
  const std::string base = "d:\\usr\\progetti\\2026\\";  // longer than a word of eight bytes
  const Case cases[] = {
      {base + "file0001.dat", base + "file0002.dat", true},
      {base + "file0002.dat", base + "file0001.dat", false},
      // A difference of case alone is passed over; the next difference decides.
      {base + "Alpha\\b.txt", base + "alpha\\a.txt", false},
      {base + "alpha\\a.txt", base + "ALPHA\\b.txt", true},
      {"d:\\Usr\\a", "d:\\usr\\b", true},
      {base + "ABC", base + "abc", false},
      {base + "abc", base + "ABC", false},
      {base + "x", base + "x\\y", true},
      {base + "_", base + "B", true},
      {base + "\xc3\xa8", base + "z", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::FoldedLess(c.left, c.right), c.less) << c.left << " / " << c.right;
  }
  // Against the order's plain definition, on paths that share beginnings of every length.
  const auto plainLess = [](const std::string& a, const std::string& b) {
    const auto fold = [](char byte) {
      const auto value = static_cast<unsigned char>(byte);
      return value >= 'A' && value <= 'Z' ? value - 'A' + 'a' : value;
    };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return fold(x) < fold(y); });
  };
  std::mt19937 random(7);
  const std::string alphabet = "aAbB_\\z\xc3";
  for (int k = 0; k < 20000; ++k) {
    std::string a = base.substr(0, random() % (base.size() + 1));
    std::string b = a;
    for (std::string* text : {&a, &b}) {
      for (std::size_t n = random() % 20; n > 0; --n) *text += alphabet[random() % alphabet.size()];
    }
    ASSERT_EQ(engine::FoldedLess(a, b), plainLess(a, b)) << a << " / " << b;
  }
}

TEST(RowList, ManyRowsStayInOrderThroughInsertsAndDeletes) {
  RowList list(RowList::Order::Sorted);
  // Enough rows to spread over many chunks, added out of order.
  for (int k = 0; k < 2000; ++k) list.Add("g:\\f" + std::to_string((k * 7919) % 2000));
  for (int k = 0; k < 1000; ++k) list.Delete(k);  // every other row, as the rows move up
  const std::vector<std::string> rows = Rows(list);
  ASSERT_EQ(rows.size(), 1000u);
  for (std::size_t k = 1; k < rows.size(); ++k)
    EXPECT_TRUE(engine::FoldedLess(rows[k - 1], rows[k]));
}

TEST(RowList, UnsortedListsKeepTheOrderOfAddingAndShowEveryRowAdded) {
  std::vector<std::string> seen;
  RowList list(RowList::Order::AsAdded, [&](const std::string& row, const std::string& reason) {
    seen.push_back(row + "|" + reason);
  });
  list.Add("g:\\b");
  list.AddWithReason("g:\\a", "Permission denied");
  list.Add("g:\\c");
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"g:\\b", "g:\\a", "g:\\c"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"g:\\b|", "g:\\a|Permission denied", "g:\\c|"}));
  list.Delete(1);
  list.Delete(5);
  list.Delete(-1);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"g:\\b", "g:\\c"}));
  EXPECT_THROW(list.Row(2), std::out_of_range);
  list.SetItemIndex(3);
  EXPECT_EQ(list.ItemIndex(), 3);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ItemIndex(), -1);
}

}  // namespace
