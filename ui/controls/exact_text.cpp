#include "ui/controls/exact_text.h"

#include <QSignalBlocker>
#include <QVariant>

namespace ui {
namespace {

constexpr char kExactBytes[] = "exactBytes";

}  // namespace

void SetExactText(QLineEdit* edit, const std::string& text) {
  const QString shown = QString::fromStdString(text);
  if (edit->text() == shown && ExactText(edit) != text) {
    // Two names that show alike are still two names: the change must be raised.
    const QSignalBlocker quiet(edit);
    edit->clear();
  }
  edit->setProperty(kExactBytes, QByteArray::fromStdString(text));
  edit->setText(shown);
}

std::string ExactText(const QLineEdit* edit) {
  const QByteArray exact = edit->property(kExactBytes).toByteArray();
  if (!exact.isNull() && edit->text() == QString::fromUtf8(exact)) return exact.toStdString();
  return edit->text().toStdString();
}

}  // namespace ui
