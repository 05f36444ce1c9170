// Every caption of the window shows whole with each font that the window may fall back to on
// this machine: its own stand-ins that are installed, and what the desktop gives when none is.
#include "ui/controls/caption_fit.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>

#include "ui/controls/window_font.h"
#include "window_fixture.h"

namespace {

using windowtest::WindowFixture;

std::vector<QString> FallBackFamilies() {
  std::vector<QString> families;
  for (const QString& family : ui::WindowFont().families()) {
    if (QFontDatabase::hasFamily(family)) families.push_back(family);
  }
  QFont unknown(ui::WindowFont());
  unknown.setFamilies({QStringLiteral("No Such Family")});
  families.push_back(QFontInfo(unknown).family());  // the desktop's substitute
  return families;
}

int Advance(const QWidget* control, const QString& text) {
  return QFontMetrics(control->font()).horizontalAdvance(text);
}

TEST(CaptionFit, EveryCaptionFitsItsControlWithEachFallBackFont) {
  // Qt's offscreen platform on Windows knows no fonts and draws every character as a box.
  if (QFontDatabase::families().isEmpty()) GTEST_SKIP() << "this platform has no fonts to measure";
  WindowFixture window;
  window.Open();
  TForm1& form = *window.form;
  const std::vector<QString> families = FallBackFamilies();
  for (const QString& family : families) {
    SCOPED_TRACE(family.toStdString());
    QFont font = ui::WindowFont();
    font.setFamilies({family});
    form.setFont(font);
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             form.LeggiSRC, form.Confronta, form.LeggiTRG, form.CercaOrfaniTRG,
             form.CancellaOrfaniTRG, form.BitBtnExit, form.SalvaCopiati, form.SalvaErrori,
             form.SalvaCancellare, form.Opz_CancellaSeCopiati, form.Opz_ShowTips,
             form.Opz_AutoTRG}) {
      SCOPED_TRACE(button->text().toStdString());
      const int room = ui::CaptionRoom(button);
      // The room lies inside the control: the frame, and the icon or check mark, take the rest.
      EXPECT_LE(room, button->width() - 2);
      EXPECT_GE(room, button->width() - 40);
      EXPECT_LE(Advance(button, button->text()), room);
      EXPECT_GE(button->font().pixelSize(), 8);
    }
    EXPECT_LE(Advance(form.GroupBoxOpzioni, form.GroupBoxOpzioni->title()),
              form.GroupBoxOpzioni->width() / 2);
    // A check box grows with its caption, but stays inside the group box by its left margin.
    const struct {
      QCheckBox* box;
      int laidOutWidth;
    } boxes[] = {
        {form.Opz_CancellaSeCopiati, 209}, {form.Opz_ShowTips, 161}, {form.Opz_AutoTRG, 193}};
    for (const auto& [box, laidOutWidth] : boxes) {
      SCOPED_TRACE(box->text().toStdString());
      EXPECT_GE(box->width(), laidOutWidth);
      EXPECT_LE(box->x() + box->width(), form.GroupBoxOpzioni->width() - box->x());
    }
    // Labels grow with their caption, but never into the control beside them.
    const struct {
      QLabel* label;
      int right;
    } labels[] = {{form.LabelSRC, 246},
                  {form.LabelTRG, 246},
                  {form.LabelCopiati, 360},
                  {form.LabelDaCancellare, 360}};
    for (const auto& [label, right] : labels) {
      SCOPED_TRACE(label->text().toStdString());
      EXPECT_LE(label->geometry().right(), right);
      EXPECT_GE(label->width(), Advance(label, label->text()));
    }
  }
  // Back in its own font, each control takes the window's font again where it fits.
  form.setFont(ui::WindowFont());
  EXPECT_EQ(form.SalvaCopiati->font().toString(), form.font().toString());
}

}  // namespace
