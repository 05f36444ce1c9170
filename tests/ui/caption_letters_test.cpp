// Every letter of every caption is drawn in the window's font: a font that the system cannot draw
// in full (on Windows the bitmap "MS Sans Serif", whose capital I went missing) shows up here.
// Runs on every system; where the platform has no fonts at all there is nothing to draw.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <optional>
#include <set>

#include "ui/controls/caption_fit.h"
#include "ui/controls/running_system.h"
#include "window_fixture.h"

namespace {

using windowtest::WindowFixture;

// The pixels that a character leaves on white, drawn alone in black in the font.
int InkOf(const QFont& font, QChar character) {
  const QFontMetrics metrics(font);
  QImage image(metrics.height() * 3, metrics.height() * 2, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(image.rect(), Qt::AlignCenter, QString(character));
  painter.end();
  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 160;
  }
  return ink;
}

TEST(CaptionLettersTest, EveryLetterOfEveryCaptionIsDrawn) {
  if (QFontDatabase::families().isEmpty()) GTEST_SKIP() << "the platform has no fonts to draw";
  WindowFixture window;
  window.Open();
  TForm1& form = *window.form;
  if (ui::RunningOnWindows()) {
    EXPECT_NE(QFontInfo(form.font()).family(), QStringLiteral("MS Sans Serif"));
  }
  std::vector<std::pair<const QWidget*, QString>> captions;
  for (const QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
    captions.emplace_back(button, button->text());
  }
  for (const QLabel* label : form.findChildren<QLabel*>()) {
    captions.emplace_back(label, label->text());
  }
  for (const QGroupBox* box : form.findChildren<QGroupBox*>()) {
    captions.emplace_back(box, box->title());
  }
  std::set<std::pair<QString, QChar>> seen;  // font family and character, each drawn once
  int drawn = 0;
  for (const auto& [control, caption] : captions) {
    for (const QChar character : caption) {
      if (character.isSpace() || !seen.insert({control->font().family(), character}).second) {
        continue;
      }
      ++drawn;
      EXPECT_GT(InkOf(control->font(), character), 0)
          << "\"" << character.toLatin1() << "\" of \"" << caption.toStdString() << "\" in "
          << control->objectName().toStdString();
    }
  }
  // The captions of the window as built: "Leggi Sorgente", "Visualizza Istruzioni all'Avvio", ...
  EXPECT_GT(drawn, 30);
  EXPECT_TRUE(seen.contains({form.LeggiSRC->font().family(), QChar('I')}) ||
              seen.contains({form.Opz_ShowTips->font().family(), QChar('I')}));
}

// The first and the last column of a picture, from column from on, that hold a pixel of the text
// colour: where the drawn caption begins and ends.
std::optional<std::pair<int, int>> InkColumns(const QImage& image, int from, QColor text) {
  std::optional<std::pair<int, int>> ink;
  for (int x = std::max(from, 0); x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      const QRgb pixel = image.pixel(x, y);
      if (qAlpha(pixel) > 128 && std::abs(qGray(pixel) - qGray(text.rgb())) < 80) {
        ink = {ink ? ink->first : x, x};
        break;
      }
    }
  }
  return ink;
}

// Each check box, grabbed as the system draws it, shows its whole caption in the window's own
// font: no letter is cut at the control's edge, and none is squeezed into a narrower font.
TEST(CaptionLettersTest, EveryCheckBoxShowsItsWholeCaptionInTheWindowsFont) {
  if (QFontDatabase::families().isEmpty()) GTEST_SKIP() << "the platform has no fonts to draw";
  WindowFixture window;
  window.Open();
  TForm1& form = *window.form;
  for (QCheckBox* box : {form.Opz_CancellaSeCopiati, form.Opz_ShowTips, form.Opz_AutoTRG}) {
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_EQ(box->font().toString().toStdString(), form.font().toString().toStdString());
    const QFontMetrics metrics(box->font());
    const int advance = metrics.horizontalAdvance(box->text());
    EXPECT_LE(advance, ui::CaptionRoom(box));
    EXPECT_LE(box->geometry().right(), form.GroupBoxOpzioni->contentsRect().right());

    const QPixmap grab = box->grab();
    WindowFixture::Snapshot(grab, box->objectName().toStdString());
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    const QImage image = grab.toImage().scaled(box->size());  // one pixel per pixel of layout
    const std::optional<std::pair<int, int>> ink =
        InkColumns(image, contents.left(), box->palette().color(QPalette::WindowText));
    ASSERT_TRUE(ink.has_value()) << "no caption drawn";
    const auto [first, last] = *ink;
    // A caption cut at the edge leaves ink in the last column that it may draw in.
    EXPECT_LT(last, std::min(contents.right(), image.width() - 1));
    // Every letter is there: the drawn caption is about as wide as its font says it is.
    EXPECT_GE(last - first + 1, advance - metrics.averageCharWidth());
  }
}

}  // namespace
