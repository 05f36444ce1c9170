#include "ui/controls/fixed_colours.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr char kFixedColours[] = "trovascoFixedColours";

double RelativeLuminance(const QColor& colour) {
  auto channel = [](int value8) {
    const double value = value8 / 255.0;
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
         0.0722 * channel(colour.blue());
}

QColor Blend(const QColor& from, const QColor& to, double share) {
  auto mix = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                mix(from.blue(), to.blue()));
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void SetFixedColours(QWidget* control, const QColor& text, const QColor& background) {
  QPalette colours = control->palette();
  colours.setColor(QPalette::Text, text);
  colours.setColor(QPalette::WindowText, text);
  colours.setColor(QPalette::Base, background);
  control->setPalette(colours);
  control->setProperty(kFixedColours, true);
}

bool HasFixedColours(const QWidget* control) { return control->property(kFixedColours).toBool(); }

void ShowAsReadOnly(QWidget* field) {
  if (HasFixedColours(field)) return;
  const QPalette theme = QApplication::palette(field);
  QPalette colours = field->palette();
  colours.setColor(QPalette::Disabled, QPalette::Base,
                   theme.color(QPalette::Active, QPalette::Window));
  colours.setColor(QPalette::Disabled, QPalette::Text,
                   theme.color(QPalette::Active, QPalette::WindowText));
  field->setPalette(colours);
}

void KeepLegibleWhenDisabled(QWidget* control) {
  // 4.5:1 on a flat face; styles shade a box's face lighter than its button colour, so the ink
  // aims at the stricter 7:1 against the colour it is given.
  constexpr double kLegible = 7.0;
  constexpr int kSteps = 20;
  // From the theme's colours, not the control's: those may hold an ink worked out for another
  // theme.
  const QPalette theme = QApplication::palette(control);
  QPalette colours = control->palette();
  const struct {
    QPalette::ColorRole text, background;
  } pairs[] = {{QPalette::ButtonText, QPalette::Button},
               {QPalette::Text, QPalette::Base},
               {QPalette::WindowText, QPalette::Window}};
  for (const auto& pair : pairs) {
    const QColor background = theme.color(QPalette::Disabled, pair.background);
    const QColor greyed = theme.color(QPalette::Disabled, pair.text);
    const QColor active = theme.color(QPalette::Active, pair.text);
    QColor ink = greyed;
    // Toward the active ink in small steps: the first that reads keeps the most of the grey.
    for (int step = 1; step <= kSteps && ContrastRatio(ink, background) < kLegible; ++step) {
      ink = Blend(greyed, active, static_cast<double>(step) / kSteps);
    }
    colours.setColor(QPalette::Disabled, pair.text, ink);
  }
  control->setPalette(colours);
}

}  // namespace ui
