// The window under a dark theme: every control with a fixed text colour keeps the light
// background it was designed on, the read-only fields stay legible, and the step pictures let
// the window's own colour show round them; a theme switched while the window runs is followed.
// Measured on the painted pixels.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPalette>
#include <algorithm>
#include <map>

#include "ui/controls/drive_combo_box.h"
#include "ui/controls/fixed_colours.h"
#include "ui_main/dark_palette.h"
#include "window_fixture.h"

namespace {

using windowtest::DarkPalette;
using windowtest::WindowFixture;

using ui::ContrastRatio;

struct Painted {
  QColor background;  // the colour most of the area has
  QColor text;        // the painted colour that stands out most from it
};

// What a user sees of a control's text: the area's own colour and the ink on it.
Painted Measure(QWidget* control, const QRect& area) {
  const QImage image = control->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  }
  const auto most = std::max_element(counts.begin(), counts.end(),
                                     [](auto& a, auto& b) { return a.second < b.second; });
  Painted painted{QColor(most->first), QColor(most->first)};
  for (const auto& [pixel, count] : counts) {
    if (ContrastRatio(QColor(pixel), painted.background) >
        ContrastRatio(painted.text, painted.background))
      painted.text = QColor(pixel);
  }
  return painted;
}

QRect Inside(const QWidget* control, int margin) {
  return control->rect().adjusted(margin, margin, -margin, -margin);
}

class DarkTheme : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = QApplication::palette();
    QApplication::setPalette(DarkPalette());
  }
  void TearDown() override { QApplication::setPalette(saved_); }

  // d and g with the same label, so that the automatic choice marks g red; h has another one.
  void Open(const char* targetLabel) {
    window.tree.Dir("h");
    window.Open(platform::DriveTable(
        {{'c', window.tree.Native("c"), platform::DriveType::Fixed, "", ""},
         {'d', window.tree.Native("src"), platform::DriveType::Fixed, "dati", ""},
         {'g', window.tree.Native("dst"), platform::DriveType::Fixed, targetLabel, ""}}));
  }

  WindowFixture window{"SrcPath=d:\\usr\\\nTrgDrive=g\nShowTips=0\nShowAutoTRG=1\n"};

 private:
  QPalette saved_;
};

TEST_F(DarkTheme, FixedTextColoursKeepTheirLightBackgroundAndReadAsDesigned) {
  Open("dati");
  TForm1& form = *window.form;
  // Full blocks paint whole pixels in the text colour, so the ink measured is the colour itself
  // and not its blend with the background at a glyph's edge.
  const QString ink = QString(8, QChar(0x2588));
  for (ui::ListBox* list : {form.ListBoxTRG, form.ListBoxCopiati, form.ListBoxError}) {
    list->Add("g:\\" + ink.toStdString());
  }
  form.ShowStep(2);  // the target box disabled, with its marking
  form.Tips->setPlainText(ink);
  form.EditTrg->setText(ink.left(1));  // one letter's place: the field stays mostly background
  for (ui::ListBox* list : {form.ListBoxTRG, form.ListBoxCopiati, form.ListBoxError}) {
    // The rows are shown once the list has laid them out.
    ASSERT_TRUE(QTest::qWaitFor([list] {
      return !list->visualRect(list->model()->index(list->Count() - 1, 0)).isEmpty();
    }));
  }
  QApplication::processEvents();
  const QColor white(255, 255, 255), yellow(255, 255, 0);
  // Pure red reaches 4.0:1 at most, on white: the designed pair is the best it can get. The
  // box's own text is measured as it stands (bold); its face is shaded, so only the ink counts.
  const struct {
    const char* name;
    QWidget* painted;
    QRect area;
    QColor background;
    QColor text;
    double contrast;
  } cases[] = {
      {"target list", form.ListBoxTRG->viewport(), QRect(0, 0, 200, 16), white, Qt::darkGreen, 4.5},
      {"copied list", form.ListBoxCopiati->viewport(), QRect(0, 0, 200, 13), white,
       QColor(0, 0, 128), 4.5},
      {"error list", form.ListBoxError->viewport(), QRect(0, 13, 200, 13), white, Qt::red, 3.99},
      {"tips", form.Tips->viewport(), QRect(0, 0, 300, 16), white, Qt::red, 3.99},
      {"marked target letter", form.EditTrg, Inside(form.EditTrg, 3), yellow, Qt::black, 4.5},
      {"marked target box", form.DriveComboBoxTRG, QRect(4, 3, 60, 13), QColor(), Qt::red, 3.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Painted painted = Measure(c.painted, c.area);
    if (c.background.isValid()) {
      EXPECT_EQ(painted.background, c.background);
    }
    EXPECT_EQ(painted.text, c.text);
    EXPECT_GE(ContrastRatio(painted.text, painted.background), c.contrast);
  }
}

TEST_F(DarkTheme, ReadOnlyAndDisabledFieldsStayLegible) {
  Open("altro");  // no match: the disabled target box is drawn in bold black
  TForm1& form = *window.form;
  form.ShowStep(2);
  form.EditSrc->setText(QString(8, QChar(0x2588)));
  QApplication::processEvents();
  ASSERT_FALSE(form.DriveComboBoxTRG->isEnabled());
  ASSERT_FALSE(form.DriveComboBoxSRC->isEnabled());
  const struct {
    const char* name;
    QWidget* control;
    QRect area;
  } cases[] = {
      {"source path", form.EditSrc, Inside(form.EditSrc, 3)},
      {"target box, no match", form.DriveComboBoxTRG, QRect(4, 3, 60, 13)},
      {"source box, fixed once reading starts", form.DriveComboBoxSRC, QRect(4, 3, 60, 13)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Painted painted = Measure(c.control, c.area);
    EXPECT_GE(ContrastRatio(painted.text, painted.background), 4.5);
  }
  // The source path reads as a field that takes no typing: the window's colour, not a field's.
  EXPECT_EQ(Measure(form.EditSrc, Inside(form.EditSrc, 3)).background,
            DarkPalette().color(QPalette::Window));
}

TEST_F(DarkTheme, TheTargetLetterAsBuiltIsLegible) {
  // Without the automatic choice the target letter keeps the window's colours.
  WindowFixture plain;
  plain.Open();
  const Painted painted = Measure(plain.form->EditTrg, Inside(plain.form->EditTrg, 3));
  EXPECT_GE(ContrastRatio(painted.text, painted.background), 4.5);
}

TEST_F(DarkTheme, StepPicturesShowTheWindowRoundThem) {
  Open("altro");
  TForm1& form = *window.form;
  const QColor window_colour = DarkPalette().color(QPalette::Window);
  for (QLabel* image : {form.Image1, form.Image2, form.Image6}) {
    SCOPED_TRACE(image->objectName().toStdString());
    const QImage shown = form.grab(image->geometry()).toImage();
    int window_pixels = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x)
        window_pixels += shown.pixelColor(x, y) == window_colour;
    }
    EXPECT_EQ(shown.pixelColor(0, shown.height() - 1), window_colour);
    EXPECT_GT(window_pixels, shown.width() * shown.height() / 3);  // round the picture
    EXPECT_LT(window_pixels, shown.width() * shown.height());      // and the picture itself
  }
}

// The desktop's theme switched to dark while the window runs, and back, with a row in every
// list as a job's end leaves it: every list and every field fixed against the theme reads as at
// a start under that theme.
TEST(ThemeChange, EveryListAndFieldStaysLegibleAcrossASwitchToDarkAndBack) {
  const struct RestorePalette {
    QPalette saved = QApplication::palette();
    ~RestorePalette() { QApplication::setPalette(saved); }
  } restore;
  WindowFixture window;
  window.Open();
  TForm1& form = *window.form;
  const QString ink = QString(8, QChar(0x2588));
  form.EditSrc->setText(ink);  // first: a new source empties the source and target lists
  ui::ListBox* const lists[] = {form.ListBoxSRC, form.ListBoxTRG, form.ListBoxCopiati,
                                form.ListBoxError, form.ListBoxDaCancellare};
  for (ui::ListBox* list : lists) {
    list->SetColour(engine::ListColour::Busy);
    list->Add("g:\\" + ink.toStdString());
    list->SetColour(engine::ListColour::Idle);
  }
  form.ShowStep(2);  // the source box and both fields disabled
  for (ui::ListBox* list : lists) {
    ASSERT_TRUE(QTest::qWaitFor([list] {
      return !list->visualRect(list->model()->index(list->Count() - 1, 0)).isEmpty();
    }));
  }
  // Pure red on white, the error list's designed pair, reaches 4.0:1 at most.
  const struct {
    const char* name;
    QWidget* painted;
    QRect area;
    double contrast;
  } cases[] = {
      {"source list", form.ListBoxSRC->viewport(), QRect(0, 0, 200, 13), 4.5},
      {"target list", form.ListBoxTRG->viewport(), QRect(0, 0, 200, 16), 4.5},
      {"copied list", form.ListBoxCopiati->viewport(), QRect(0, 0, 200, 13), 4.5},
      {"error list", form.ListBoxError->viewport(), QRect(0, 13, 200, 13), 3.99},
      {"orphan list", form.ListBoxDaCancellare->viewport(), QRect(0, 0, 200, 13), 4.5},
      {"source path", form.EditSrc, Inside(form.EditSrc, 3), 4.5},
      {"target letter", form.EditTrg, Inside(form.EditTrg, 3), 4.5},
      {"source box, fixed once reading starts", form.DriveComboBoxSRC, QRect(4, 3, 60, 13), 4.5},
  };
  const auto expectLegible = [&](const char* theme) {
    QApplication::processEvents();
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(theme) + ", " + c.name);
      const Painted painted = Measure(c.painted, c.area);
      EXPECT_GE(ContrastRatio(painted.text, painted.background), c.contrast);
    }
  };
  expectLegible("as started");
  QApplication::setPalette(DarkPalette());
  expectLegible("switched to dark");
  // The fields read as ones that take no typing in the new theme too.
  EXPECT_EQ(Measure(form.EditSrc, Inside(form.EditSrc, 3)).background,
            DarkPalette().color(QPalette::Window));
  QApplication::setPalette(restore.saved);
  expectLegible("switched back");
}

}  // namespace
