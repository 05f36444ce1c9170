#pragma once
// The main window on a screen smaller than the window at its scale (a small screen, or a scale
// factor of 2 on a laptop): what it keeps of its place and size so that no control is out of
// reach. Pure functions.
#include <QRect>
#include <QSize>

namespace ui {

// The window's outer rectangle within the screen's available area: in each direction where it
// is larger than the area it takes the area's extent and begins at the area's edge. A window
// that fits keeps its place and size, also outside the screen.
QRect FitOuterToArea(const QRect& outer, const QRect& available);

// The smallest client size the user can give the window: the whole layout, unless the screen's
// available area is smaller; then the area, and the layout scrolls.
QSize MinimumClientSize(const QSize& layout, const QRect& available);

}  // namespace ui
