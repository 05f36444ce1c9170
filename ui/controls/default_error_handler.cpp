#include "ui/controls/default_error_handler.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace ui {

void ShowError(const QString& text) {
  // The error output keeps the message after the box is gone: in the session's log, or in the
  // terminal the program was started from. One line per message.
  QString line = text;
  line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  std::fprintf(stderr, "%s: %s\n", QApplication::applicationName().toLocal8Bit().constData(),
               line.toLocal8Bit().constData());

  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

}  // namespace ui
