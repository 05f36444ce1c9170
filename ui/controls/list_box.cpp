#include "ui/controls/list_box.h"

#include <QApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <algorithm>

#include "engine/host/progress_pace.h"
#include "ui/controls/fixed_colours.h"
#include "ui/controls/path_list_model.h"
#include "ui/controls/platform_error.h"

namespace ui {

namespace {

constexpr int kDefaultRowHeight = 13;
constexpr int kTextIndent = 2;  // the text starts 2 pixels from the row's left edge
// The view is laid out again at most this often, and never spends more than a fiftieth of the
// time on it, however long the list grows: a layout costs time in proportion to the rows, and
// a job over a million rows changes two lists for a minute or more. While a job changes the
// list, a layout only catches the scroll range up with the rows (a row's place follows from its
// index alone, so the rows in sight show right without one): it takes a far smaller share, rows
// that go wait for the job's end, and the job's end lays the list out at once.
constexpr qint64 kMinRelayoutPauseMs = 100;
constexpr qint64 kRelayoutCostShare = 50;
constexpr qint64 kBusyRelayoutCostShare = 250;

}  // namespace

// Paints a row as the platform's list box does: the list's background, the text in the list's
// font and colour, the highlight colours when selected; every row of one fixed height.
class RowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void SetRowHeight(int pixels) { row_height_ = pixels; }

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(1, row_height_);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setClipRect(option.rect);
    if (selected) painter->fillRect(option.rect, option.palette.brush(QPalette::Highlight));
    painter->setFont(option.font);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // One line at a fixed place: cheaper than laying the text out in a box, which matters when
    // a job repaints the list for every row.
    const QFontMetrics metrics(option.font);
    const int baseline =
        option.rect.top() + (option.rect.height() - metrics.height()) / 2 + metrics.ascent();
    painter->drawText(QPoint(option.rect.left() + kTextIndent, baseline),
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
  }

 private:
  int row_height_ = kDefaultRowHeight;
};

ListBox::ListBox(bool sorted, QWidget* parent)
    : QListView(parent),
      model_(new PathListModel(sorted ? PathListModel::Order::Sorted : PathListModel::Order::Adding,
                               this)),
      delegate_(new RowDelegate(this)),
      idle_colour_(palette().color(QPalette::Base)),
      relayout_pause_ms_(kMinRelayoutPauseMs) {
  setUniformItemSizes(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setItemDelegate(delegate_);
  setModel(model_);
  relayout_.setSingleShot(true);
  connect(&relayout_, &QTimer::timeout, this, &ListBox::Relayout);
  since_relayout_.start();
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          &ListBox::FollowViewSelection);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &ListBox::FollowViewSelection);
}

void ListBox::Clear() {
  const QScopedValueRollback quiet(following_view_, false);
  item_index_ = -1;
  model_->Clear();
}

void ListBox::Add(const std::string& row) { AddWithReason(row, std::string()); }

void ListBox::AddWithReason(const std::string& row, const std::string& reason) {
  // The view moves its selection along with the rows by itself; the index follows in
  // rowsInserted.
  const QScopedValueRollback quiet(following_view_, false);
  model_->Add(row, reason);
}

void ListBox::Delete(int index) {
  if (index < 0 || index >= model_->Count()) return;
  const QScopedValueRollback quiet(following_view_, false);
  // The platform's list box shows no row selected after the selected row is deleted; the view
  // would otherwise move its selection on to the next row.
  if (selectionMode() == QAbstractItemView::SingleSelection && currentIndex().row() == index) {
    selectionModel()->clear();
  }
  model_->Delete(index);
}

int ListBox::Count() const { return model_->Count(); }

const std::string& ListBox::Row(int index) const {
  CheckIndex(index);
  return model_->Row(index);
}

std::string ListBox::Reason(int index) const {
  CheckIndex(index);
  return model_->Reason(index);
}

void ListBox::CheckIndex(int index) const {
  if (index < 0 || index >= model_->Count()) {
    throw PlatformError("List index out of bounds (" + std::to_string(index) + ")");
  }
}

void ListBox::SetItemIndex(int index) {
  if (selectionMode() == QAbstractItemView::ExtendedSelection) return;
  // One past the end (or before the start) is accepted, and no row is selected.
  item_index_ = index >= 0 && index < model_->Count() ? index : -1;
  // A queued call runs before the loop paints what the same batch changed: one paint shows both.
  if (!item_index_to_show_) {
    item_index_to_show_ = true;
    QMetaObject::invokeMethod(this, &ListBox::ShowItemIndex, Qt::QueuedConnection);
  }
}

void ListBox::ShowItemIndex() {
  item_index_to_show_ = false;
  if (selectionMode() == QAbstractItemView::ExtendedSelection) return;
  const QScopedValueRollback quiet(following_view_, false);
  if (item_index_ < 0) {
    selectionModel()->clear();
    return;
  }
  const QModelIndex row = model_->index(item_index_);
  selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
  if (!isVisible()) return;  // a hidden view scrolls to its current row when it is shown
  scrollTo(row);
  scroll_after_relayout_ = relayout_.isActive();
}

void ListBox::FollowViewSelection() {
  if (!following_view_ || selectionMode() == QAbstractItemView::ExtendedSelection) return;
  // An index set but not shown yet is the newer one: the view only lags behind it.
  if (item_index_to_show_) return;
  const QModelIndex current = currentIndex();
  item_index_ = current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

void ListBox::SetColour(engine::ListColour colour) {
  busy_ = colour == engine::ListColour::Busy;
  // The whole list can be reached as soon as the job that changed it ends.
  if (!busy_ && (relayout_.isActive() || rows_left_while_busy_)) {
    rows_left_while_busy_ = false;
    relayout_.start(0);
  }
  ShowBackground();
}

void ListBox::ShowBackground() {
  QPalette colours = palette();
  colours.setColor(QPalette::Base, busy_ ? QColor(Qt::yellow) : idle_colour_);
  setPalette(colours);
}

void ListBox::RepaintNow() {
  // A job's batch returns the thread to its loop within a frame, and the loop paints what the
  // batch changed, once; painting here as well would draw the list twice per frame. Only a
  // repaint asked for a whole progress frame ago and still not done (the thread kept from its
  // loop) happens at once.
  if (!update_asked_) {
    viewport()->update();
    update_asked_ = true;
    since_update_asked_.start();
    return;
  }
  if (since_update_asked_.elapsed() >= engine::kProgressFrame.count()) viewport()->repaint();
}

bool ListBox::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Paint) update_asked_ = false;
  return QListView::viewportEvent(event);
}

int ListBox::ItemIndex() const {
  if (selectionMode() == QAbstractItemView::ExtendedSelection) return currentIndex().row();
  return item_index_;
}

QColor ListBox::Colour() const { return palette().color(QPalette::Base); }

void ListBox::SetRowHeight(int pixels) {
  delegate_->SetRowHeight(pixels);
  scheduleDelayedItemsLayout();
}

void ListBox::FollowTheme() {
  if (HasFixedColours(this)) return;
  idle_colour_ = QApplication::palette(this).color(QPalette::Base);
  ShowBackground();
}

void ListBox::SetTextColour(const QColor& colour) {
  idle_colour_ = ClassicWindowColour();
  SetFixedColours(this, colour, idle_colour_);
}

void ListBox::rowsInserted(const QModelIndex& parent, int start, int end) {
  // Not QListView's, which lays the list out at once: the list does so at its own pace.
  // NOLINTNEXTLINE(bugprone-parent-virtual-call)
  QAbstractItemView::rowsInserted(parent, start, end);
  if (item_index_ >= start) item_index_ += end - start + 1;  // the selected row moved down
  ScheduleRelayout();
}

void ListBox::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): as in rowsInserted
  QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
  if (item_index_ > end) {
    item_index_ -= end - start + 1;
  } else if (item_index_ >= start) {
    item_index_ = -1;  // the selected row itself is gone: no row is selected
  }
  // Rows that go only shorten the scroll range; while a job runs, that waits for its end.
  if (busy_) {
    rows_left_while_busy_ = true;
  } else {
    ScheduleRelayout();
  }
}

void ListBox::ScheduleRelayout() {
  if (relayout_.isActive()) return;
  relayout_.start(
      static_cast<int>(std::max<qint64>(0, relayout_pause_ms_ - since_relayout_.elapsed())));
}

void ListBox::Relayout() {
  if (!isVisible()) {
    scheduleDelayedItemsLayout();  // the view lays itself out when it is shown
    return;
  }
  rows_left_while_busy_ = false;
  QElapsedTimer cost;
  cost.start();
  doItemsLayout();
  const qint64 share = busy_ ? kBusyRelayoutCostShare : kRelayoutCostShare;
  relayout_pause_ms_ = std::max(kMinRelayoutPauseMs, share * cost.elapsed());
  since_relayout_.restart();
  if (scroll_after_relayout_) {
    scroll_after_relayout_ = false;
    scrollTo(currentIndex());
  }
}

void ListBox::SetMultipleSelection(bool multiple) {
  setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection
                            : QAbstractItemView::SingleSelection);
}

}  // namespace ui
