/*
 * Checks how BuildListText joins rows into one text: a CR LF goes ahead of each row, so no rows
 * give an empty text. Rows are fetched by index from 0 through a reader, after an optional
 * callback for that index. Marking rows that are no UTF-8 is the reader's part, through
 * ClipboardRow; the joining keeps bytes as they are.
 */
#include "export/list_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using exporting::BuildListText;

// The reader refers to the caller's vector, which must outlive it; a temporary lasts just to the
// end of the full expression. at() throws on an index past the end.
exporting::RowReader ReaderOf(const std::vector<std::string>& rows) {
  return [&rows](int index) -> std::string_view { return rows.at(index); };
}

TEST(ListText, EmptyListGivesEmptyText) {
  const std::vector<std::string> rows;
  int calls = 0;
  EXPECT_EQ(BuildListText(0, ReaderOf(rows), [&](int) { ++calls; }), "");
  EXPECT_EQ(calls, 0);
}

TEST(ListText, LineBreakBeforeEveryRowAndNoneAfterTheLast) {
  const std::vector<std::string> rows = {"g:\\usr\\a.txt"};
  EXPECT_EQ(BuildListText(1, ReaderOf(rows)), "\r\ng:\\usr\\a.txt");

  const std::vector<std::string> three = {"g:\\a b\\x.txt", "NON Cancellato: g:\\y.txt",
                                          "g:\\\xC3\xA8\\z.txt"};
  EXPECT_EQ(BuildListText(3, ReaderOf(three)),
            "\r\ng:\\a b\\x.txt\r\nNON Cancellato: g:\\y.txt\r\ng:\\\xC3\xA8\\z.txt");
}

TEST(ListText, BeforeRowRunsAheadOfEachRowInListOrder) {
  const std::vector<std::string> rows = {"a", "b", "c"};
  std::vector<std::string> events;
  const exporting::RowReader reader = [&](int index) -> std::string_view {
    events.push_back("read " + std::to_string(index));
    return rows.at(index);
  };
  // Both callbacks write to one log, so their interleaving shows; the text itself is not needed.
  BuildListText(3, reader, [&](int index) { events.push_back("before " + std::to_string(index)); });
  EXPECT_EQ(events, (std::vector<std::string>{"before 0", "read 0", "before 1", "read 1",
                                              "before 2", "read 2"}));
}

// The clipboard takes text: a row whose bytes are no UTF-8 would show as another name there.
TEST(ListText, ClipboardRowsThatAreNoTextAreMarked) {
  const std::vector<std::string> rows = {"g:\\caf\xC3\xA9.txt", "g:\\caf\xE9.txt",
                                         "NON Cancellato: g:\\caf\xE9.txt", "g:\\z.txt"};
  // Rows 1 and 2 hold a lone E9 before ".", so the marker replaces each whole row, the "NON
  // Cancellato: " prefix included.
  EXPECT_EQ(BuildListText(4, [&rows](int k) { return exporting::ClipboardRow(rows.at(k)); }),
            "\r\ng:\\caf\xC3\xA9.txt\r\n" + std::string(exporting::kUnshownRowLine) + "\r\n" +
                std::string(exporting::kUnshownRowLine) + "\r\ng:\\z.txt");
  // A list written to a file keeps the exact bytes.
  EXPECT_EQ(BuildListText(1, ReaderOf({rows[1]})), "\r\ng:\\caf\xE9.txt");
}

}  // namespace
