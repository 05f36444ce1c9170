// Choosing the source directory and the target drive, and the automatic choice of the target
// drive by volume label.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/controls/directory_outline.h"
#include "ui/controls/drive_combo_box.h"
#include "ui/controls/fixed_colours.h"
#include "ui/test.h"

namespace {

// The text between "[" and "]", several groups joined; an unclosed "[" takes the rest.
std::string LabelOfItem(const std::string& item) {
  std::string label;
  bool inside = false;
  for (char c : item) {
    if (c == '[') {
      inside = true;
    } else if (c == ']') {
      inside = false;
    } else if (inside) {
      label += c;
    }
  }
  return label;
}

void MarkTarget(QLineEdit* edit, ui::DriveComboBox* box, const QColor& editColour,
                const QColor& boxColour) {
  // The field is always disabled, so every colour group carries the mark; its letter is black,
  // as the classic window text on the marking colour, whatever the theme's text colour is.
  ui::SetFixedColours(edit, Qt::black, editColour);
  QFont font = edit->font();
  font.setBold(true);
  edit->setFont(font);
  box->SetFontColour(boxColour);
  box->SetBold(true);
}

}  // namespace

void TForm1::DirectoryOutlineSRCChange(QObject*) {
  SetEditText(EditSrc, DirectoryOutlineSRC->Directory());
  const std::string source = EditText(EditSrc);
  if (source.empty() || source.back() != '\\') SetEditText(EditSrc, source + "\\");
}

void TForm1::DriveComboBoxSRCChange(QObject*) {
  DirectoryOutlineSRC->SetDrive(DriveComboBoxSRC->Drive());
  if (!Opz_AutoTRG->isChecked()) return;

  MarkTarget(EditTrg, DriveComboBoxTRG, Qt::white, Qt::black);
  const int selected = DriveComboBoxSRC->SelectedIndex();
  const std::string sourceItem =
      selected >= 0 ? DriveComboBoxSRC->ItemText(selected) : std::string();
  const std::string label = LabelOfItem(sourceItem);
  if (label.empty()) return;  // an empty label occurs nowhere

  for (int k = 0; k < DriveComboBoxTRG->ItemCount(); ++k) {
    const std::string item = DriveComboBoxTRG->ItemText(k);
    if (item.find(label) == std::string::npos || item == sourceItem) continue;
    DriveComboBoxTRG->SetDrive(item.front());
    SetEditText(EditTrg, std::string(1, DriveComboBoxTRG->Drive()));
    MarkTarget(EditTrg, DriveComboBoxTRG, Qt::yellow, Qt::red);
    Tips->setPlainText(QStringLiteral("ATTENZIONE: selezionato disco destinazione  ") +
                       QString::fromStdString(item));
  }
}

void TForm1::DriveComboBoxTRGChange(QObject*) {
  SetEditText(EditTrg, std::string(1, DriveComboBoxTRG->Drive()));
}
