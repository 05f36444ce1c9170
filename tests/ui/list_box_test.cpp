// The list boxes: row order, exact row bytes, the item index, the busy and idle colours, a model
// that stays consistent for the view, and lists long enough that quadratic work would show.
#include "ui/controls/list_box.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <cctype>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/host/progress_pace.h"
#include "ui/controls/platform_error.h"

namespace {

using ui::ListBox;

std::vector<std::string> Rows(const ListBox& list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.Count(); ++i) rows.push_back(list.Row(i));
  return rows;
}

void AddAll(ListBox& list, const std::vector<std::string>& rows) {
  for (const auto& row : rows) list.Add(row);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Where a sorted list must put a row: after every row that is equal without regard to case.
void ReferenceAdd(std::vector<std::string>& rows, const std::string& row) {
  const auto place = std::upper_bound(
      rows.begin(), rows.end(), row,
      [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
  rows.insert(place, row);
}

std::string NumberedPath(int number) {
  return "g:\\usr\\dati\\file" + std::to_string(100000 + number) + ".txt";
}

// Pixels of the list as it is painted now.
QImage Painted(ListBox& list) { return list.viewport()->grab().toImage(); }

TEST(ListBoxTest, SortedListKeepsCaseInsensitiveOrderWithEqualRowsInOrderOfAdding) {
  ListBox list(true);
  AddAll(list, {"g:\\b.txt", "g:\\Zeta", "g:\\A.txt", "g:\\a.txt", "g:\\alpha", "g:\\B.TXT",
                "g:\\_x", "g:\\a.TXT", "g:\\a", "g:\\"});
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"g:\\", "g:\\_x", "g:\\a", "g:\\A.txt",
                                                  "g:\\a.txt", "g:\\a.TXT", "g:\\alpha",
                                                  "g:\\b.txt", "g:\\B.TXT", "g:\\Zeta"}));
}

TEST(ListBoxTest, UnsortedListKeepsOrderOfAdding) {
  ListBox list(false);
  const std::vector<std::string> rows = {"g:\\z", "g:\\A", "g:\\a", "", "g:\\m"};
  AddAll(list, rows);
  EXPECT_EQ(Rows(list), rows);
}

TEST(ListBoxTest, DeleteAtFrontMiddleAndEndKeepsTheOthersInOrder) {
  // Enough rows that the list spans several chunks of its store.
  constexpr int kRows = 2000;
  struct Case {
    const char* name;
    int index;
  };
  for (const Case& c :
       {Case{"front", 0}, Case{"middle", 1000}, Case{"chunk edge", 144}, Case{"end", kRows - 1}}) {
    SCOPED_TRACE(c.name);
    ListBox list(true);
    std::vector<std::string> expected;
    for (int i = kRows - 1; i >= 0; --i) list.Add(NumberedPath(i));
    for (int i = 0; i < kRows; ++i) expected.push_back(NumberedPath(i));
    list.Delete(c.index);
    expected.erase(expected.begin() + c.index);
    EXPECT_EQ(Rows(list), expected);
  }
}

TEST(ListBoxTest, RowsKeepTheirExactBytes) {
  const std::vector<std::string> rows = {
      "g:\\dati\\citt\xC3\xA0\\\xC3\x91"
      "and\xC3\xBA.txt",  // accented letters
      "g:\\dati\\a\xEF\x80\xBA"
      "b.txt",                                   // U+F03A, a mapped ':'
      "g:\\dati\\\xE6\x97\xA5\xE6\x9C\xAC.txt",  // CJK
      "g:\\dati\\raw\xFF\xFE.bin",               // bytes that are no UTF-8
  };
  ListBox list(false);
  AddAll(list, rows);
  EXPECT_EQ(Rows(list), rows);
  EXPECT_EQ(list.model()->index(0, 0).data().toString(),
            QString::fromUtf8("g:\\dati\\citt\xC3\xA0\\\xC3\x91"
                              "and\xC3\xBA.txt"));
  EXPECT_EQ(list.model()->index(1, 0).data().toString(),
            QString("g:\\dati\\a") + QChar(0xF03A) + "b.txt");
}

// The rows the view shows selected once the user-interface thread has returned to its loop.
QModelIndexList ShownSelection(ListBox& list) {
  QCoreApplication::processEvents();
  return list.selectionModel()->selectedIndexes();
}

QModelIndexList RowIndex(const ListBox& list, int row) {
  return QModelIndexList{list.model()->index(row, 0)};
}

TEST(ListBoxTest, ItemIndexSelectsOneRowAndAcceptsOnePastTheEnd) {
  ListBox list(true);
  AddAll(list, {"g:\\a", "g:\\b", "g:\\c"});
  EXPECT_EQ(list.ItemIndex(), -1);

  list.SetItemIndex(1);
  EXPECT_EQ(list.ItemIndex(), 1);
  EXPECT_EQ(ShownSelection(list), RowIndex(list, 1));

  list.SetItemIndex(list.Count());  // one past the end, as the orphan search does at its last row
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_TRUE(ShownSelection(list).isEmpty());

  list.SetItemIndex(2);
  list.SetItemIndex(-1);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_TRUE(ShownSelection(list).isEmpty());
}

TEST(ListBoxTest, DeletingTheSelectedRowLeavesNoRowSelected) {
  ListBox list(false);
  AddAll(list, {"g:\\a", "g:\\b", "g:\\c"});
  list.SetItemIndex(1);
  ShownSelection(list);
  list.Delete(1);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_TRUE(ShownSelection(list).isEmpty());

  list.SetItemIndex(1);
  list.Delete(0);  // another row: the selection follows its row
  EXPECT_EQ(list.ItemIndex(), 0);
  EXPECT_EQ(list.Row(list.ItemIndex()), "g:\\c");
  EXPECT_EQ(ShownSelection(list), RowIndex(list, 0));
}

// A job changes rows and index many times between two turns of the loop: the index keeps to its
// row meanwhile, and the view then shows that row.
TEST(ListBoxTest, ItemIndexKeepsToItsRowWhileTheViewCatchesUp) {
  struct Step {
    const char* what;
    std::function<void(ListBox&)> change;
    int expected;  // -1: no row selected
  };
  const std::vector<Step> steps = {
      {"a row added before it", [](ListBox& l) { l.Add("g:\\a0"); }, 3},
      {"a row added after it", [](ListBox& l) { l.Add("g:\\z"); }, 3},
      {"a row deleted before it", [](ListBox& l) { l.Delete(0); }, 2},
      {"a row deleted after it", [](ListBox& l) { l.Delete(4); }, 2},
      {"its own row deleted", [](ListBox& l) { l.Delete(2); }, -1},
      {"a row added while none is selected", [](ListBox& l) { l.Add("g:\\a1"); }, -1},
  };
  for (bool shownBefore : {false, true}) {
    SCOPED_TRACE(shownBefore ? "view caught up before the changes" : "view still behind");
    ListBox list(true);
    list.resize(200, 100);
    list.show();
    AddAll(list, {"g:\\b", "g:\\c", "g:\\d", "g:\\e"});
    list.SetItemIndex(2);  // "g:\\d"
    if (shownBefore) ShownSelection(list);
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.change(list);
      EXPECT_EQ(list.ItemIndex(), step.expected);
      if (step.expected >= 0) {
        EXPECT_EQ(list.Row(step.expected), "g:\\d");
      }
    }
    EXPECT_TRUE(ShownSelection(list).isEmpty());
    list.SetItemIndex(1);
    EXPECT_EQ(ShownSelection(list), RowIndex(list, 1));
  }
}

TEST(ListBoxTest, RowTheUserSelectsIsTheItemIndex) {
  ListBox list(false);
  list.resize(200, 100);
  AddAll(list, {"g:\\a", "g:\\b", "g:\\c"});
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  list.SetItemIndex(0);
  ShownSelection(list);

  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    list.visualRect(list.model()->index(2, 0)).center());
  EXPECT_EQ(list.ItemIndex(), 2);
  QTest::keyClick(&list, Qt::Key_Up);
  EXPECT_EQ(list.ItemIndex(), 1);

  // An index set by a job and not shown yet is newer than what the view shows.
  list.SetItemIndex(0);
  list.selectionModel()->setCurrentIndex(list.model()->index(2, 0),
                                         QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(list.ItemIndex(), 0);
  EXPECT_EQ(ShownSelection(list), RowIndex(list, 0));
}

TEST(ListBoxTest, MultipleSelectionListIgnoresItemIndex) {
  ListBox list(false);
  list.SetMultipleSelection(true);
  EXPECT_EQ(list.selectionMode(), QAbstractItemView::ExtendedSelection);
  AddAll(list, {"g:\\a", "g:\\b", "g:\\c", "g:\\d"});
  auto* selection = list.selectionModel();
  selection->select(list.model()->index(1, 0), QItemSelectionModel::Select);
  selection->select(list.model()->index(3, 0), QItemSelectionModel::Select);

  for (int index : {0, 2, list.Count(), -1}) {
    list.SetItemIndex(index);
    EXPECT_TRUE(selection->isRowSelected(1));
    EXPECT_TRUE(selection->isRowSelected(3));
    EXPECT_EQ(selection->selectedIndexes().size(), 2);
  }
}

TEST(ListBoxTest, BusyListIsYellowAndIdleListHasTheWindowColour) {
  ListBox list(false);
  list.resize(200, 60);
  list.show();
  const QColor window_colour = QApplication::palette().color(QPalette::Base);
  const QPoint empty_area(100, 40);  // below the only row
  list.Add("g:\\a");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

  EXPECT_EQ(list.Colour(), window_colour);
  list.SetColour(engine::ListColour::Busy);
  EXPECT_EQ(list.Colour(), QColor(255, 255, 0));
  EXPECT_EQ(Painted(list).pixelColor(empty_area), QColor(255, 255, 0));
  list.SetColour(engine::ListColour::Idle);
  EXPECT_EQ(list.Colour(), window_colour);
  EXPECT_EQ(Painted(list).pixelColor(empty_area), window_colour);
}

TEST(ListBoxTest, SelectedRowIsPaintedInTheHighlightColourAtItsRowHeight) {
  for (int height : {13, 16}) {
    SCOPED_TRACE(height);
    ListBox list(true);
    list.SetRowHeight(height);
    list.SetTextColour(Qt::darkGreen);
    list.resize(200, 80);
    AddAll(list, {"g:\\a", "g:\\b", "g:\\c"});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.SetItemIndex(1);
    ShownSelection(list);
    list.RepaintNow();

    const QRect second_row = list.visualRect(list.model()->index(1, 0));
    EXPECT_EQ(second_row.top(), height);
    EXPECT_EQ(second_row.height(), height);
    const QImage painted = Painted(list);
    const QColor highlight = list.palette().color(QPalette::Highlight);
    EXPECT_EQ(painted.pixelColor(150, height + height / 2), highlight);
    EXPECT_EQ(painted.pixelColor(150, height / 2), list.Colour());
    EXPECT_EQ(list.palette().color(QPalette::Text), QColor(Qt::darkGreen));
  }
}

// Records the view's paints and the row selected at each.
class PaintLog : public QObject {
 public:
  explicit PaintLog(ListBox& list) : list_(list) { list.viewport()->installEventFilter(this); }
  const std::vector<int>& SelectedAtPaints() const { return selected_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) selected_.push_back(list_.currentIndex().row());
    return false;
  }

 private:
  ListBox& list_;
  std::vector<int> selected_;
};

// A job's batch changes a list row by row and asks for a repaint each time; the thread then
// returns to its loop, which paints the list once, with the row the batch selected last. A
// thread kept from its loop for a whole frame paints at once.
TEST(ListBoxTest, ABatchOfChangesIsPaintedOnceWithItsLastSelection) {
  ListBox list(false);
  list.resize(300, 81);
  for (int i = 0; i < 100; ++i) list.Add(NumberedPath(i));
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  QTest::qWait(200);  // the first layout and its paint

  PaintLog log(list);
  QElapsedTimer batch;
  batch.start();
  for (int i = 0; i < 20; ++i) {
    list.Delete(0);
    list.RepaintNow();
    list.SetItemIndex(1);
  }
  // A batch that a busy machine held up for a whole frame may rightly have painted at once.
  const bool withinAFrame = batch.elapsed() < engine::kProgressFrame.count();
  if (withinAFrame) {
    EXPECT_TRUE(log.SelectedAtPaints().empty());  // nothing painted inside
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !log.SelectedAtPaints().empty(); }));
  if (withinAFrame) {
    EXPECT_EQ(log.SelectedAtPaints().front(), 1);
  }

  list.Delete(0);
  list.RepaintNow();
  const std::size_t before = log.SelectedAtPaints().size();
  QTest::qSleep(static_cast<int>(engine::kProgressFrame.count()) + 10);  // the loop kept away
  list.RepaintNow();
  EXPECT_EQ(log.SelectedAtPaints().size(), before + 1);
}

TEST(ListBoxTest, ClearEmptiesTheListAndItTakesNewRows) {
  ListBox list(true);
  AddAll(list, {"g:\\b", "g:\\a"});
  list.SetItemIndex(1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_THROW(list.Row(0), ui::PlatformError);
  list.Add("g:\\c");
  EXPECT_EQ(Rows(list), std::vector<std::string>{"g:\\c"});
}

// The reason of each row, and what the view offers as that row's tooltip ("" for none).
std::vector<std::pair<std::string, QString>> ReasonsAndTooltips(const ListBox& list) {
  std::vector<std::pair<std::string, QString>> found;
  for (int i = 0; i < list.Count(); ++i) {
    found.emplace_back(list.Reason(i), list.model()->index(i, 0).data(Qt::ToolTipRole).toString());
  }
  return found;
}

TEST(ListBoxTest, ReasonsStayWithTheirRowsAndShowAsTooltipsOnly) {
  using Expected = std::vector<std::pair<std::string, QString>>;
  ListBox list(true);
  list.Add("g:\\m.txt");  // added before any reason: keeps none
  list.AddWithReason("g:\\z.txt", "Permission denied");
  list.AddWithReason("g:\\a.txt", "No space left on device");
  list.Add("g:\\k.txt");
  EXPECT_EQ(Rows(list),
            (std::vector<std::string>{"g:\\a.txt", "g:\\k.txt", "g:\\m.txt", "g:\\z.txt"}));
  EXPECT_EQ(ReasonsAndTooltips(list),
            (Expected{{"No space left on device", "No space left on device"},
                      {"", ""},
                      {"", ""},
                      {"Permission denied", "Permission denied"}}));
  list.Delete(1);
  EXPECT_EQ(ReasonsAndTooltips(list),
            (Expected{{"No space left on device", "No space left on device"},
                      {"", ""},
                      {"Permission denied", "Permission denied"}}));
  list.Clear();
  list.Add("g:\\z.txt");
  EXPECT_EQ(ReasonsAndTooltips(list), (Expected{{"", ""}}));
  EXPECT_THROW(list.Reason(1), ui::PlatformError);
}

TEST(ListBoxTest, TheMouseOverARowShowsItsReasonAndElsewhereTheListsHint) {
  ListBox list(false);
  list.setToolTip("Finestra degli Errori");
  list.resize(300, 80);
  list.AddWithReason("c:\\usr\\a.txt", "Input/output error");
  list.Add("c:\\usr\\b.txt");
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  const auto tooltip_at = [&](int row) {
    const QRect place = list.visualRect(list.model()->index(row, 0));
    const QPoint point = place.center();
    QHelpEvent help(QEvent::ToolTip, point, list.viewport()->mapToGlobal(point));
    QApplication::sendEvent(list.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(tooltip_at(0), "Input/output error");
  EXPECT_EQ(tooltip_at(1), "Finestra degli Errori");
}

TEST(ListBoxTest, IndexOutsideTheRowsIsAClearOutcome) {
  ListBox list(false);
  AddAll(list, {"g:\\a", "g:\\b"});
  try {
    list.Row(2);
    FAIL() << "no error for a row past the end";
  } catch (const ui::PlatformError& error) {
    EXPECT_STREQ(error.what(), "List index out of bounds (2)");
  }
  EXPECT_THROW(list.Row(-1), ui::PlatformError);
  list.Delete(2);
  list.Delete(-1);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"g:\\a", "g:\\b"}));
}

// Every signal the view receives must match the rows, whatever the mix of operations.
TEST(ListBoxTest, ModelStaysConsistentOverARandomMixOfOperations) {
  std::vector<QString> model_faults;
  static std::vector<QString>* faults = nullptr;
  faults = &model_faults;
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg) faults->push_back(text);
      });

  for (bool sorted : {true, false}) {
    SCOPED_TRACE(sorted ? "sorted" : "order of adding");
    ListBox list(sorted);
    QAbstractItemModelTester tester(list.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    std::mt19937 random(sorted ? 11 : 12);
    std::vector<std::string> expected;
    for (int step = 0; step < 6000; ++step) {
      const unsigned roll = random() % 100;
      if (roll < 60 || expected.empty()) {
        // Few distinct texts in mixed case, so equal rows meet often.
        std::string row = "g:\\Dir" + std::to_string(random() % 40) + "\\f";
        if (random() % 2) row = Lower(row);
        row += std::to_string(step);
        list.Add(row);
        if (sorted) {
          ReferenceAdd(expected, row);
        } else {
          expected.push_back(row);
        }
      } else if (roll < 99) {
        const int index = static_cast<int>(random() % expected.size());
        list.SetItemIndex(index);
        list.Delete(index);
        expected.erase(expected.begin() + index);
      } else {
        list.Clear();
        expected.clear();
      }
    }
    EXPECT_EQ(Rows(list), expected);
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(model_faults.empty()) << model_faults.front().toStdString();
}

// The view must show the right rows while a job changes the list faster than it is laid out.
TEST(ListBoxTest, ShownRowsFollowChangesBetweenLayouts) {
  ListBox list(true);
  list.resize(300, 81);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  for (int i = 10; i < 3000; ++i) list.Add(NumberedPath(i));
  const auto top_row = [&list] {
    return list.indexAt(QPoint(5, 5)).data().toString().toStdString();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return top_row() == NumberedPath(10); }));

  // No event is handled in between, as while a job holds the user-interface thread.
  for (int i = 10; i < 20; ++i) list.Delete(0);
  EXPECT_EQ(top_row(), NumberedPath(20));
  list.Add(NumberedPath(0));
  EXPECT_EQ(top_row(), NumberedPath(0));

  // Once laid out again the whole list can be reached, up to its last row.
  list.SetItemIndex(list.Count() - 1);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return list.viewport()->rect().contains(
        list.visualRect(list.model()->index(list.Count() - 1, 0)));
  }));
  const QModelIndex bottom =
      list.indexAt(list.visualRect(list.model()->index(list.Count() - 1, 0)).center());
  EXPECT_EQ(bottom.row(), list.Count() - 1);
}

// While a job changes a list its layouts are rare or wait for its end; when the job ends, the
// scroll range takes every row at the next turn of the loop, not only after the busy list's
// pause: rows added can be scrolled to, rows deleted leave no room behind.
TEST(ListBoxTest, ScrollRangeTakesEveryRowAsSoonAsTheJobEnds) {
  struct Case {
    const char* name;
    int added;
    int deleted;
    int least;  // the scroll bar's maximum after the job, at least and at most
    int most;
  };
  for (const Case& c :
       {Case{"rows added", 1000, 0, 1900, 2000}, Case{"rows deleted", 0, 900, 1, 100}}) {
    SCOPED_TRACE(c.name);
    ListBox list(false);
    list.resize(300, 81);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    list.SetColour(engine::ListColour::Busy);
    for (int i = 0; i < 1000; ++i) list.Add(NumberedPath(i));
    const QScrollBar* bar = list.verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->maximum() > 900; }));  // the first layout

    for (int i = 0; i < c.added; ++i) list.Add(NumberedPath(1000 + i));
    for (int i = 0; i < c.deleted; ++i) list.Delete(0);
    list.SetColour(engine::ListColour::Idle);
    for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
    EXPECT_GE(bar->maximum(), c.least);
    EXPECT_LE(bar->maximum(), c.most);
  }
}

// A scan and an update pass of this size finish in seconds only if each row costs about log n.
TEST(ListBoxTest, LongListFillsSortedAndEmptiesFromTheFront) {
  constexpr int kRows = 200000;
  ListBox list(true);
  list.resize(537, 81);
  list.show();
  std::mt19937 random(5);
  for (int i = 0; i < kRows; ++i) {
    list.Add("g:\\usr\\Dir" + std::to_string(random() % 1000) + "\\File" +
             std::to_string(random()) + ".txt");
    if (i % 1000 == 0) QCoreApplication::processEvents();
  }
  ASSERT_EQ(list.Count(), kRows);
  for (int i = 1; i < kRows; ++i) {
    ASSERT_LE(Lower(list.Row(i - 1)), Lower(list.Row(i))) << "at row " << i;
  }
  for (int i = 0; i < kRows; ++i) {
    list.SetItemIndex(0);
    list.Delete(0);
    if (i % 1000 == 0) QCoreApplication::processEvents();
  }
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
