// The window's size against the screen: a smallest size at which every control stays within
// reach, and a window larger than the screen at its scale that fits the screen and scrolls.
// Run twice: at scale 1 (the built window fits) and at scale 2 (it does not).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "ui/screen_fit.h"
#include "ui/window_frame.h"
#include "window_fixture.h"

namespace {

using windowtest::WindowFixture;

std::string Text(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

TEST(ScreenFit, AWindowLargerThanTheAreaTakesTheAreaInThatDirectionOnly) {
  struct Case {
    QRect outer;
    QRect fitted;
  };
  const QRect area(0, 30, 800, 570);  // a panel along the top
  const Case cases[] = {
      {{138, 125, 796, 569}, {138, 125, 796, 569}},  // fits: place and size stay
      {{900, -40, 796, 569}, {900, -40, 796, 569}},  // fits, though off the screen: stays
      {{30, 40, 900, 500}, {0, 40, 800, 500}},       // too wide
      {{30, 40, 700, 600}, {30, 30, 700, 570}},      // too high
      {{-50, 400, 1600, 1200}, area},                // too large both ways
  };
  for (const Case& c : cases)
    EXPECT_EQ(ui::FitOuterToArea(c.outer, area), c.fitted) << Text(c.outer);
}

TEST(ScreenFit, TheSmallestSizeIsTheLayoutUnlessTheScreenIsSmaller) {
  const QSize layout(788, 542);
  EXPECT_EQ(ui::MinimumClientSize(layout, QRect(0, 0, 1920, 1080)), layout);
  // The frame's share of the area is left out: 800 - 8 wide, 540 - 27 high.
  EXPECT_EQ(ui::MinimumClientSize(layout, QRect(0, 0, 800, 540)), QSize(788, 513));
  EXPECT_EQ(ui::MinimumClientSize(layout, QRect(0, 0, 683, 384)), QSize(675, 357));
}

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Every control can be brought into view above the status bar, scrolled to its top-left corner:
// all of it, or as much as the shown area holds of a control larger than that. A control that
// takes the focus comes into view by taking it.
void ExpectEveryControlWithinReach(TForm1& form) {
  auto* area = form.findChild<QScrollArea*>();
  ASSERT_NE(area, nullptr);
  const QRect shown = area->geometry();
  ASSERT_FALSE(shown.intersects(form.StatusBar->geometry()));
  const auto placeOf = [&form](const QWidget* control) {
    return QRect(control->mapTo(&form, QPoint(0, 0)), control->size());
  };
  for (QWidget* control : area->widget()->findChildren<QWidget*>()) {
    if (control->parentWidget() != area->widget()) continue;  // a control's own parts
    const std::string name = control->objectName().toStdString();
    if ((control->focusPolicy() & Qt::TabFocus) && control->isEnabled()) {
      area->horizontalScrollBar()->setValue(0);
      area->verticalScrollBar()->setValue(0);
      control->setFocus();
      QApplication::processEvents();
      EXPECT_TRUE(shown.intersects(placeOf(control))) << name << " took the focus out of view";
    }
    area->horizontalScrollBar()->setValue(control->x());
    area->verticalScrollBar()->setValue(control->y());
    QApplication::processEvents();
    const QRect place = placeOf(control);
    EXPECT_EQ((shown & place).size(), place.size().boundedTo(shown.size()))
        << name << " at " << Text(place) << " out of " << Text(shown);
  }
}

TEST(WindowSize, TheSmallestWindowKeepsEveryControlWithinReach) {
  WindowFixture window;
  window.Open();
  TForm1& form = *window.form;
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.resize(1, 1);
  QApplication::processEvents();
  EXPECT_EQ(form.size(), form.minimumSize());
  EXPECT_EQ(form.minimumSize(), ui::MinimumClientSize(QSize(788, 542), Available()));
  ExpectEveryControlWithinReach(form);
}

TEST(WindowSize, TheBuiltWindowLargerThanTheScreenFitsItAndScrolls) {
  WindowFixture window;  // the built place and size: outer 138, 125, 796 x 569
  window.Open();
  TForm1& form = *window.form;
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  const QRect outer = ui::OuterOfClient(form.geometry());
  const QRect available = Available();
  EXPECT_EQ(outer, ui::FitOuterToArea(QRect(138, 125, 796, 569), available));
  const bool larger = available.width() < 796 || available.height() < 569;
  EXPECT_EQ(form.findChild<QScrollArea*>()->verticalScrollBar()->isVisible(),
            available.height() < 569);
  if (larger) {
    EXPECT_TRUE(available.contains(outer));
  }
  ExpectEveryControlWithinReach(form);
}

// A place and size saved on a larger screen (or at a smaller scale) are clamped on restore to
// the screen's available area; they are saved so at the end.
TEST(WindowSize, ASavedSizeLargerThanTheScreenIsClampedOnRestore) {
  const QRect available = Available();
  WindowFixture window("SrcPath=d:\\usr\\\nShowTips=0\nTopCorner=40\nLeftCorner=30\nHeight=" +
                       std::to_string(available.height() + 100) +
                       "\nWidth=" + std::to_string(available.width() + 200) + "\n");
  window.Open();
  EXPECT_EQ(ui::OuterOfClient(window.form->geometry()), available);
  window.form.reset();
  const std::string saved = window.tree.Read("TROVASCO32.INI");
  // The whole line, with the line end the system's settings files use.
  const auto holdsLine = [&saved](const std::string& line) {
    return saved.find(line + "\n") != std::string::npos ||
           saved.find(line + "\r\n") != std::string::npos;
  };
  EXPECT_TRUE(holdsLine("Height=" + std::to_string(available.height()))) << saved;
  EXPECT_TRUE(holdsLine("Width=" + std::to_string(available.width()))) << saved;
}

}  // namespace
