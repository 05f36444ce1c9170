/*
 * Limits a window's outer rectangle and its minimum client size to the screen's available area.
 */
#include "ui/screen_fit.h"

#include "ui/window_frame.h"

namespace ui {

QRect FitOuterToArea(const QRect& outer, const QRect& available) {
  QRect fitted = outer;
  if (outer.width() > available.width()) {
    // setLeft keeps the right edge and so changes the width; setWidth must follow.
    fitted.setLeft(available.left());
    fitted.setWidth(available.width());
  }
  if (outer.height() > available.height()) {
    fitted.setTop(available.top());
    fitted.setHeight(available.height());
  }
  return fitted;
}

QSize MinimumClientSize(const QSize& layout, const QRect& available) {
  return layout.boundedTo(ClientOfOuter(available).size());
}

}  // namespace ui
