#pragma once
// The two text panels of the status bar, as the jobs write them. User-interface thread only.
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <string>

#include "engine/host/job_window.h"

namespace ui {

class StatusPanels : public engine::StatusSink {
 public:
  StatusPanels(QStatusBar* bar, int width0, int width1);
  void SetPanel(int panel, const std::string& text) override;
  // The rows part of the text in panel 0's room, the rest at the right end of panel 1, whose
  // file name then ends short of it, shortened in its middle where it does not fit.
  void SetProgress(const std::string& text) override;
  void Warn(const std::string& text) override;  // as an alarming notice
  // A text of the window's own in panel 1 until a job writes there; an alarming one in red on
  // the classic white, as the tips are, whatever the theme.
  void ShowNotice(const std::string& text, bool alarming);
  bool NoticeAlarming() const { return panels_[1]->autoFillBackground(); }
  QString PanelText(int panel) const;
  QString ProgressText() const;  // as set, all of its parts

 private:
  void ShowTexts();  // gives the labels the texts set since they were last shown
  // What a panel's label shows of its text.
  QString ShownText(int panel) const;
  // The right end of what shows of panel 1, in its own terms.
  int ShownRight() const;

  QLabel* panels_[2];
  QLabel* progress_;      // at the right end of panel 0, over the room its texts leave
  QLabel* moreProgress_;  // at the right end of panel 1: the parts after the rows
  QMargins nameMargins_;  // panel 1's own, without the figures' room
  QString progressText_;  // as set
  // A job sets a text for every row; only the last one set before the window gets to paint is
  // ever seen, so a text is turned into a label's once per turn of the event loop.
  std::string texts_[2];
  QTimer showTexts_;
};

// A label whose caption the jobs set: a counter, or the heading of the error list. A
// right-aligned label keeps its right edge where it is while its text grows to the left.
class CaptionLabel : public engine::CounterLabel {
 public:
  explicit CaptionLabel(QLabel* label, bool keepRightEdge);
  void SetCaption(const std::string& caption) override;

 private:
  QLabel* label_;
  bool keepRightEdge_;
};

}  // namespace ui
