#include "ui/controls/default_error_handler.h"

#include <QApplication>
#include <QMessageBox>

namespace ui {

void ShowError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

}  // namespace ui
