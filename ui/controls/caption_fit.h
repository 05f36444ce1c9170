#pragma once
// Captions that fit the places they were laid out for, whatever font the desktop stands in for
// the window's own: a caption too wide for its control gets the same font narrowed, then
// smaller, rather than being cut. User-interface thread only.
#include <QFont>
#include <QString>

class QWidget;

namespace ui {

// The width a button or check box has for its caption's text, as its style draws it (inside
// the frame, beside the icon or the check mark); the control's own width for any other one.
int CaptionRoom(const QWidget* control);

// The font in which text fits room pixels: font itself when it fits, else narrowed, then also
// smaller; the smallest tried when nothing fits.
QFont FittingFont(QFont font, const QString& text, int room);

// Gives a button, check box or group box the font of its parent again, or a fitting one when
// its caption does not fit in that font. Run again whenever the window's font changes.
void FitCaption(QWidget* control);

// For a check box with free room on its right: it grows, up to right (in its parent's
// coordinates), to the width its caption needs in its parent's font, as the font's metrics give
// it, rather than take a narrower font; a caption that does not fit even then gets a fitting
// one. It never gets narrower, so never narrower than it was laid out.
void FitGrowingCaption(QWidget* control, int right);

// For a label that grows with its caption: it keeps its left edge and never passes right (the
// next control beside it); the caption gets a fitting font where it would.
void FitLabel(QWidget* label, int right);

}  // namespace ui
