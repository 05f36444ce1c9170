// Every letter of every caption is drawn in the window's font: a font that the system cannot draw
// in full (on Windows the bitmap "MS Sans Serif", whose capital I went missing) shows up here.
// Runs on every system; where the platform has no fonts at all there is nothing to draw.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <set>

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

}  // namespace
