#pragma once
// The font of both windows: "MS Sans Serif" at 11 pixels (8 points at 96 dots per inch), with
// narrow stand-ins where it is missing, so the captions fit the places they were laid out for.
// On Windows "MS Sans Serif" is a bitmap font that Qt's font engines there do not draw in full
// (whole letters go missing); Windows itself draws the TrueType "Microsoft Sans Serif" in its
// place, and so does the window.
#include <QFont>

#include "ui/controls/running_system.h"

namespace ui {

inline QFont WindowFont() {
  QFont font;
  if (RunningOnWindows()) {
    font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Tahoma"),
                      QStringLiteral("Arial")});
    font.setPointSize(8);
  } else {
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed")});
    font.setPixelSize(11);
  }
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace ui
