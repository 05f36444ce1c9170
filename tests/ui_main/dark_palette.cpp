/*
 * Fills a palette by value with fixed greys and one blue for the selection; roles not set here
 * keep what a default QPalette gives them.
 */
#include "ui_main/dark_palette.h"

namespace windowtest {

QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(53, 53, 53));
  dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
  dark.setColor(QPalette::Base, QColor(35, 35, 35));
  dark.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
  dark.setColor(QPalette::Text, QColor(230, 230, 230));
  dark.setColor(QPalette::Button, QColor(53, 53, 53));
  dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
  dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
  dark.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
  // Setting a role without naming a group writes it to all groups, Disabled too, so these
  // overrides must follow the calls above.
  dark.setColor(QPalette::Disabled, QPalette::Text, QColor(110, 110, 110));
  dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 110, 110));
  dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(110, 110, 110));
  dark.setColor(QPalette::Disabled, QPalette::Base, QColor(53, 53, 53));
  return dark;
}

}  // namespace windowtest
