#pragma once
// The font of both windows: "MS Sans Serif" at 11 pixels (8 points at 96 dots per inch), with
// narrow stand-ins where it is missing, so the captions fit the places they were laid out for.
#include <QFont>

namespace ui {

inline QFont WindowFont() {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed")});
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace ui
