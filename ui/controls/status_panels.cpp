/*
 * Writes job texts into two fixed-size status bar labels and lays progress figures over their
 * right ends. A panel text is stored at once but reaches its label when a zero timer fires, while
 * the figures are set immediately. Both paths meet in panel 1's right margin: the figures widen
 * it, and the name is elided to the room left. Whether an alarm shows is kept only as that panel's
 * background fill.
 */
#include "ui/controls/status_panels.h"

#include <QSizeGrip>
#include <algorithm>

#include "ui/controls/fixed_colours.h"

namespace ui {

StatusPanels::StatusPanels(QStatusBar* bar, int width0, int width1) {
  const int widths[2] = {width0, width1};
  for (int panel = 0; panel < 2; ++panel) {
    panels_[panel] = new QLabel(bar);
    panels_[panel]->setFrameShape(QFrame::Panel);
    panels_[panel]->setFrameShadow(QFrame::Sunken);
    panels_[panel]->setTextFormat(Qt::PlainText);
    // A fixed size, height too, keeps a new text from re-laying out the bar: a scan writes one
    // for every file.
    panels_[panel]->setFixedSize(widths[panel], panels_[panel]->sizeHint().height());
    bar->addWidget(panels_[panel]);
  }
  // A child of the panel, so the figures lie on top of its text and are placed in its coordinates.
  progress_ = new QLabel(panels_[0]);
  progress_->setTextFormat(Qt::PlainText);
  progress_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  progress_->setGeometry(panels_[0]->contentsRect().adjusted(0, 0, -3, 0));
  // Taken before any figures widen the margin: later, equality with it means that no room is
  // reserved.
  nameMargins_ = panels_[1]->contentsMargins();
  moreProgress_ = new QLabel(panels_[1]);
  moreProgress_->setTextFormat(Qt::PlainText);
  moreProgress_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  moreProgress_->setGeometry(panels_[1]->contentsRect().adjusted(0, 0, -3, 0));
  showTexts_.setSingleShot(true);
  QObject::connect(&showTexts_, &QTimer::timeout, panels_[0], [this] { ShowTexts(); });
}

void StatusPanels::SetPanel(int panel, const std::string& text) {
  if (panel == 1 && NoticeAlarming()) {
    panels_[1]->setAutoFillBackground(false);
    panels_[1]->setPalette(QPalette());  // the theme's colours again
  }
  texts_[panel] = text;
  // A pending timer reads texts_ only when it fires, so it picks up this text too.
  if (!showTexts_.isActive()) showTexts_.start(0);
}

void StatusPanels::ShowTexts() {
  for (int panel = 0; panel < 2; ++panel) {
    const QString text = ShownText(panel);
    if (panels_[panel]->text() != text) panels_[panel]->setText(text);
  }
}

QString StatusPanels::ShownText(int panel) const {
  QString text = PanelText(panel);
  QLabel* label = panels_[panel];
  if (panel != 1 || label->contentsMargins() == nameMargins_) return text;
  // Beside the figures a file's name keeps both of its ends: its drive and folder, and its name.
  return label->fontMetrics().elidedText(text, Qt::ElideMiddle, label->contentsRect().width());
}

void StatusPanels::SetProgress(const std::string& text) {
  progressText_ = QString::fromStdString(text);
  const std::size_t rowsEnd = text.find(engine::kProgressPartBreak);
  const std::string more = rowsEnd == std::string::npos
                               ? std::string()
                               : text.substr(rowsEnd + engine::kProgressPartBreak.size());
  // Without a break rowsEnd is npos, and substr then takes the whole text.
  progress_->setText(QString::fromStdString(text.substr(0, rowsEnd)));
  const QString moreText = QString::fromStdString(more);
  if (moreProgress_->text() == moreText) return;
  moreProgress_->setText(moreText);
  QLabel* panel = panels_[1];
  if (more.empty()) {
    if (panel->contentsMargins() != nameMargins_) {
      panel->setContentsMargins(nameMargins_);
      ShowTexts();
    }
    return;
  }
  // The figures end where the panel shows: it may reach past a narrow window's status bar.
  const QRect inside = panel->contentsRect();
  const int shownRight = std::min(panel->rect().right() - panel->frameWidth(), ShownRight()) - 3;
  const QRect figures(QPoint(0, inside.top()), QPoint(shownRight, inside.bottom()));
  if (moreProgress_->geometry() != figures) moreProgress_->setGeometry(figures);
  // The file name ends short of the figures; its room only grows while a job runs, so that the
  // name does not move back and forth with them.
  constexpr int kGap = 8;
  const int figuresLeft = shownRight - moreProgress_->fontMetrics().horizontalAdvance(moreText);
  // With the panel's right edge at 299, a frame of 1 and nothing cut off, shownRight is 295;
  // figures 60 wide start at 235, and the margin becomes 298 - 227 = 71. It never falls below the
  // panel's own margin.
  const int margin = std::clamp(panel->rect().right() - panel->frameWidth() - (figuresLeft - kGap),
                                nameMargins_.right(), panel->width());
  if (margin > panel->contentsMargins().right()) {
    QMargins room = nameMargins_;
    room.setRight(margin);
    panel->setContentsMargins(room);
    // The label still holds a name elided for the wider room, so it is fitted again now, without
    // waiting for the timer.
    ShowTexts();
  }
}

int StatusPanels::ShownRight() const {
  const QWidget* bar = panels_[1]->parentWidget();
  int right = bar->width() - 1;
  // The size grip holds the bar's corner.
  const QSizeGrip* grip = bar->findChild<QSizeGrip*>();
  if (grip && grip->isVisible()) right = std::min(right, grip->x() - 1);
  // Bar coordinates become panel 1's: in a bar 400 wide with the grip at 384 and the panel at 200,
  // right is 383 and the result 183.
  return right - panels_[1]->x();
}

void StatusPanels::Warn(const std::string& text) { ShowNotice(text, true); }

void StatusPanels::ShowNotice(const std::string& text, bool alarming) {
  // This must come first: SetPanel clears the colours of an earlier alarm and would wipe those set
  // below.
  SetPanel(1, text);
  if (!alarming) return;
  QPalette colours = panels_[1]->palette();
  colours.setColor(QPalette::WindowText, Qt::red);
  colours.setColor(QPalette::Window, ClassicWindowColour());
  panels_[1]->setPalette(colours);
  panels_[1]->setAutoFillBackground(true);
}

QString StatusPanels::PanelText(int panel) const { return QString::fromStdString(texts_[panel]); }

QString StatusPanels::ProgressText() const { return progressText_; }

CaptionLabel::CaptionLabel(QLabel* label, bool keepRightEdge)
    : label_(label), keepRightEdge_(keepRightEdge) {}

void CaptionLabel::SetCaption(const std::string& caption) {
  const int rightEdge = label_->geometry().right();
  label_->setText(QString::fromStdString(caption));
  if (!keepRightEdge_) {
    label_->adjustSize();
    return;
  }
  const int width = label_->sizeHint().width();
  // QRect's right edge is left + width - 1, hence the + 1: an edge at 99 and a width of 30 give a
  // left of 70.
  label_->setGeometry(rightEdge - width + 1, label_->y(), width, label_->height());
}

}  // namespace ui
