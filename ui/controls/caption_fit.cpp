/*
 * Measures a caption against the width its control offers and changes the control's font, or its
 * width, until the text fits. Each fitting call first drops the control's own font, so it starts
 * from the inherited one and repeated calls do not shrink the text step by step. FitCaption keeps
 * the control's size, while the other two may also resize it, up to a right limit given in the
 * parent's coordinates.
 */
#include "ui/controls/caption_fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace ui {
namespace {

// Narrower first, which keeps the height the layout was made for; smaller only after that.
constexpr int kStretches[] = {100, 95, 90, 85, 80, 75};
constexpr int kSmallestPixels = 8;
constexpr int kIconGap = 4;  // between a button's icon and its text, as the style draws it

// A control of any other kind yields an empty caption, which fits wherever the room is not
// negative.
QString CaptionOf(const QWidget* control) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
  if (const auto* label = qobject_cast<const QLabel*>(control)) return label->text();
  return {};
}

}  // namespace

int CaptionRoom(const QWidget* control) {
  const QStyle* style = control->style();
  if (const auto* button = qobject_cast<const QPushButton*>(control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    int room = style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
    if (!button->icon().isNull()) room -= button->iconSize().width() + kIconGap;
    return room;
  }
  if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return style->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
  }
  return control->width();
}

// Tries every stretch at one pixel size before going a pixel lower: from 10 pixels it goes 10 at
// 100 to 75 percent, then 9 at 100 again, down to 8 at 75. A font that starts below 8 pixels skips
// the loop and comes back unchanged, even when too wide.
QFont FittingFont(QFont font, const QString& text, int room) {
  const auto fits = [&] { return QFontMetrics(font).horizontalAdvance(text) <= room; };
  if (fits()) return font;
  // pixelSize is -1 for a font set in points; QFontInfo then gives the size really used.
  const int start = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
  for (int pixels = start; pixels >= kSmallestPixels; --pixels) {
    font.setPixelSize(pixels);
    for (int stretch : kStretches) {
      font.setStretch(stretch);
      if (fits()) return font;
    }
  }
  return font;
}

void FitCaption(QWidget* control) {
  control->setFont(QFont());  // the parent's font again, from which the fit starts
  const QString caption = CaptionOf(control);
  const QFont fitting = FittingFont(control->font(), caption, CaptionRoom(control));
  // Setting a font only when it differs leaves a caption that fits with the inherited font, free
  // to follow its parent.
  if (fitting != control->font()) control->setFont(fitting);
}

void FitGrowingCaption(QWidget* control, int right) {
  control->setFont(QFont());
  const int frame = control->width() - CaptionRoom(control);  // the check mark and its gap
  const int needed = frame + QFontMetrics(control->font()).horizontalAdvance(CaptionOf(control));
  if (needed > control->width()) {
    // With width 120, room 100 and a text of 130, frame is 20 and needed 150; at x 10 with right
    // 140 the box grows to 130 only, and FitCaption narrows the text to what is left. The outer
    // max keeps the width when right lies nearer than the present edge.
    control->resize(std::max(control->width(), std::min(needed, right - control->x())),
                    control->height());
  }
  FitCaption(control);
}

void FitLabel(QWidget* label, int right) {
  label->setFont(QFont());
  const int room = right - label->x();
  const QString caption = CaptionOf(label);
  const QFont fitting = FittingFont(label->font(), caption, room);
  if (fitting != label->font()) label->setFont(fitting);
  // Comes after the font is chosen, since the size hint is measured in the label's current font.
  label->resize(std::min(label->sizeHint().width(), room), label->height());
}

}  // namespace ui
