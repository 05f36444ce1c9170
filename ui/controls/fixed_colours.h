#pragma once
// Colours that do not follow the desktop's theme. The lists, the tips and the marked target
// choosers show their text in fixed colours (navy, green, red, black) that were chosen for the
// classic white window background; on a dark theme's background they would hardly read, so a
// control with a fixed text colour takes that white background with it. User-interface thread
// only. What is worked out against the theme is worked out again when the theme changes (see
// TForm1::FollowTheme).
#include <QColor>

class QWidget;

namespace ui {

// The window background of the classic look, on which the fixed text colours were chosen.
inline QColor ClassicWindowColour() { return QColor(255, 255, 255); }

// Text and background of a view or field for every state (active, inactive, disabled), whatever
// the theme says. Its scroll bars and frame keep the theme's colours.
void SetFixedColours(QWidget* control, const QColor& text, const QColor& background);
// Whether SetFixedColours was given the control: its colours no longer follow the theme.
bool HasFixedColours(const QWidget* control);

// A field that is always disabled and only shows what the program puts in it: drawn on the
// window's background, so it reads as a field the user cannot type in, with the theme's own
// window text, so it stays as legible as any caption of the window. A field with fixed colours
// keeps them.
void ShowAsReadOnly(QWidget* field);

// A chooser whose pick the user still needs to read once the workflow has disabled it (the
// source drive): its disabled text stays greyer than the active one, but only as far as it still
// reads against its disabled background (a contrast of at least 4.5:1, where the theme allows
// it).
void KeepLegibleWhenDisabled(QWidget* control);

// The contrast ratio of two colours, from 1 (alike) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace ui
