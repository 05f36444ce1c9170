#pragma once
// A list box of the main window: one full path (or message) per row, over a model that keeps
// every operation of the jobs below linear time. Threading: user-interface thread only.
#include <QColor>
#include <QElapsedTimer>
#include <QListView>
#include <QTimer>
#include <string>

#include "engine/host/job_window.h"

namespace ui {

class PathListModel;
class RowDelegate;

class ListBox : public QListView, public engine::TextList {
  Q_OBJECT

 public:
  explicit ListBox(bool sorted, QWidget* parent = nullptr);

  void Clear() override;
  void Add(const std::string& row) override;
  // The reason shows as the row's tooltip; the list's own hint shows over rows without one.
  void AddWithReason(const std::string& row, const std::string& reason) override;
  void Delete(int index) override;  // an index outside the rows is ignored, as the platform does
  int Count() const override;
  // Valid until the list next changes; an index outside the rows raises PlatformError.
  const std::string& Row(int index) const override;
  // Takes effect at once for ItemIndex and the jobs; the view shows it when the user-interface
  // thread next returns to its loop (see ShowItemIndex).
  void SetItemIndex(int index) override;
  void SetColour(engine::ListColour colour) override;
  void RepaintNow() override;

  int ItemIndex() const;                // -1 when no row is selected
  std::string Reason(int index) const;  // empty for a row added without one; same bounds as Row
  QColor Colour() const;  // the background: yellow while busy, the window colour while idle
  void SetRowHeight(int pixels);
  // A fixed text colour; the idle background then is the classic white it was chosen for.
  void SetTextColour(const QColor& colour);
  // A list without a fixed text colour takes the theme's background again when idle: after a
  // change of the desktop's theme, its text follows the new theme, and so must its background.
  void FollowTheme();
  // Extended selection with shift and control; the selection is then for the user's eyes only
  // and SetItemIndex leaves it alone.
  void SetMultipleSelection(bool multiple);

 protected:
  // A row's place never depends on the rows before it (all rows are one height), so the view's
  // own full relayout, linear in the rows, is not needed after each change: it runs at most a
  // few times a second to extend the scroll range, and never for every row of a job. No row is
  // ever hidden, so the view has no hidden rows to renumber either.
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void CheckIndex(int index) const;  // raises PlatformError outside the rows
  void ShowBackground();             // yellow while busy, else the idle colour
  void ScheduleRelayout();
  void Relayout();
  // Moving the view's selection and scrolling to it costs tens of microseconds, far more than a
  // job's row; a job may set the index for every row, so the view catches up once per turn of
  // the loop, when it can paint, and shows the last index set.
  void ShowItemIndex();
  void FollowViewSelection();  // the user moved the selection in the view

  PathListModel* model_;
  RowDelegate* delegate_;
  QColor idle_colour_;
  QTimer relayout_;
  QElapsedTimer since_relayout_;
  qint64 relayout_pause_ms_;
  bool update_asked_ = false;  // a repaint is asked for and the view has not painted
  QElapsedTimer since_update_asked_;
  bool scroll_after_relayout_ = false;  // the selected row lay beyond the rows laid out
  bool busy_ = false;                   // a job is changing the list
  bool rows_left_while_busy_ = false;   // and has deleted rows since the last layout
  int item_index_ = -1;                 // single selection: the selected row, -1 for none
  bool item_index_to_show_ = false;     // ShowItemIndex is queued
  bool following_view_ = true;          // false while the list itself moves the view's selection
};

}  // namespace ui
