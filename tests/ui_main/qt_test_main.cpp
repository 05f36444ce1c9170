// Window tests run under the offscreen platform with one application object for the process.
#include <QApplication>
#include <gtest/gtest.h>

#include "ui_main/dark_palette.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  // The pictures of the window are taken under a dark theme, the hardest for its fixed colours.
  if (qgetenv("TROVASCO_PALETTE") == "dark") QApplication::setPalette(windowtest::DarkPalette());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
