#include "ui/controls/fixed_colours.h"

#include <QPalette>
#include <QWidget>

namespace ui {

void SetFixedColours(QWidget* control, const QColor& text, const QColor& background) {
  QPalette colours = control->palette();
  colours.setColor(QPalette::Text, text);
  colours.setColor(QPalette::WindowText, text);
  colours.setColor(QPalette::Base, background);
  control->setPalette(colours);
}

void ShowAsReadOnly(QWidget* field) {
  QPalette colours = field->palette();
  colours.setColor(QPalette::Disabled, QPalette::Base,
                   colours.color(QPalette::Active, QPalette::Window));
  colours.setColor(QPalette::Disabled, QPalette::Text,
                   colours.color(QPalette::Active, QPalette::WindowText));
  field->setPalette(colours);
}

}  // namespace ui
