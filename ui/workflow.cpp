// The six-step cycle: which commands each step offers, its tips text and its indicators.
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <iterator>
#include <vector>

#include "ui/controls/directory_outline.h"
#include "ui/controls/drive_combo_box.h"
#include "ui/controls/list_box.h"
#include "ui/controls/platform_error.h"
#include "ui/test.h"

namespace {

enum class Picture { RedArrow, WhiteArrow, OkMark };

struct StepRow {
  QPushButton* command;  // what the step offers next: it takes the focus
  std::vector<QWidget*> enabled;
  const char* tips;
  std::vector<std::pair<QLabel*, Picture>> pictures;
};

const char* FileNameOf(Picture picture) {
  switch (picture) {
    case Picture::RedArrow:
      return "FrecciaDestraRossa.bmp";
    case Picture::WhiteArrow:
      return "FrecciaDestraBianca.bmp";
    case Picture::OkMark:
      return "Ok.bmp";
  }
  return "";
}

// The pictures were drawn on the light background of the classic window. As a transparent
// bitmap is drawn on the platform, the colour of the bottom-left pixel stands for the
// background and lets the window show through, whatever the theme's window colour is.
QImage WithTransparentBackground(const QImage& picture) {
  QImage transparent = picture.convertToFormat(QImage::Format_ARGB32);
  if (transparent.isNull()) return transparent;
  const QRgb background = transparent.pixel(0, transparent.height() - 1);
  for (int y = 0; y < transparent.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(transparent.scanLine(y));
    for (int x = 0; x < transparent.width(); ++x) {
      if (line[x] == background) line[x] = qRgba(0, 0, 0, 0);
    }
  }
  return transparent;
}

}  // namespace

void TForm1::NextStep() {
  step_ = step_ == 6 ? 2 : step_ + 1;
  ShowStep(step_);
}

void TForm1::ShowStep(std::int32_t step) {
  QWidget* const underWorkflow[] = {
      LeggiSRC,         Confronta,   LeggiTRG,        CercaOrfaniTRG,      CancellaOrfaniTRG,
      SalvaCopiati,     SalvaErrori, SalvaCancellare, DirectoryOutlineSRC, DriveComboBoxSRC,
      DriveComboBoxTRG, EditSrc,     EditTrg};
  // Disabling a focused command moves the focus on by itself; where it was counts.
  const QWidget* const focused = focusWidget();
  for (QWidget* control : underWorkflow) control->setEnabled(false);
  if (step < 1 || step > 6) return;

  const StepRow rows[] = {
      {LeggiSRC,
       {DirectoryOutlineSRC, DriveComboBoxSRC, DriveComboBoxTRG, LeggiSRC},
       "IN ATTESA DI COMANDI: selezionare direttorio di origine, disco di destinazione quindi "
       "premere pulsante LEGGI SORGENTE",
       {{Image1, Picture::RedArrow},
        {Image2, Picture::WhiteArrow},
        {Image3, Picture::WhiteArrow},
        {Image4, Picture::WhiteArrow},
        {Image5, Picture::WhiteArrow},
        {Image6, Picture::WhiteArrow}}},
      {Confronta,
       {Confronta},
       "Letto files disco sorgente: per effettuare copia files modificati premere pulsante "
       "ESEGUI AGGIORNAMENTO",
       {{Image1, Picture::OkMark}, {Image2, Picture::RedArrow}}},
      {LeggiTRG,
       {LeggiTRG, SalvaCopiati, SalvaErrori},
       "Files Aggiornati: per verificare se ci sono files da rimuovere dal disco destinazione "
       "premere LEGGI DESTINAZIONE",
       {{Image2, Picture::OkMark}, {Image3, Picture::RedArrow}}},
      {CercaOrfaniTRG,
       {SalvaCopiati, SalvaErrori, CercaOrfaniTRG},
       "Files destinazione letti: per determinare quali eventualemte eliminare premere il "
       "pulsante ESEGUI RICERCA ORFANI DA CANCELLARE",
       {{Image3, Picture::OkMark}, {Image4, Picture::RedArrow}}},
      {CancellaOrfaniTRG,
       {SalvaCopiati, SalvaErrori, SalvaCancellare, CancellaOrfaniTRG},
       "Trovato files da cancellare dal disco destinazione: per cancellarli premere il pulsante "
       "CANCELLA FILES ORFANI",
       {{Image4, Picture::OkMark}, {Image5, Picture::RedArrow}}},
      {LeggiSRC,
       {SalvaCopiati, SalvaErrori, SalvaCancellare, DirectoryOutlineSRC, DriveComboBoxSRC,
        DriveComboBoxTRG, LeggiSRC},
       "Elaborazione Terminata: Selezionare EXIT per uscire o effettuare una nuova selezione.",
       {{Image5, Picture::OkMark}, {Image6, Picture::RedArrow}}},
  };
  const StepRow& row = rows[step - 1];
  for (QWidget* control : row.enabled) control->setEnabled(true);
  OfferCommand(row.command, focused);
  Tips->setPlainText(QString::fromUtf8(row.tips));
  // Built anew each time from the program's directory: nothing is cached.
  for (const auto& [image, picture] : row.pictures) {
    LoadPicture(image, environment_.programDirectory + QLatin1Char('/') +
                           QString::fromLatin1(FileNameOf(picture)));
  }
}

void TForm1::OfferCommand(QPushButton* command, const QWidget* focused) {
  // Enter then goes on with the cycle. A user reading a list or typing in the tips keeps the
  // focus there (they are never disabled); anywhere else (the command just disabled, an option
  // box) it moves on.
  const QWidget* const keeps[] = {ListBoxSRC,   ListBoxTRG,          ListBoxCopiati,
                                  ListBoxError, ListBoxDaCancellare, Tips};
  if (std::find(std::begin(keeps), std::end(keeps), focused) != std::end(keeps)) return;
  command->setFocus(Qt::OtherFocusReason);
}

void TForm1::LoadPicture(QLabel* image, const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw ui::PlatformError("Cannot open file " + path.toStdString());
  }
  QImageReader reader(&file, "bmp");
  const QImage picture = reader.read();
  if (picture.isNull()) throw ui::PlatformError("Bitmap image is not valid");
  image->setPixmap(QPixmap::fromImage(WithTransparentBackground(picture)));
  image->resize(picture.size());  // an indicator takes the size of its picture
}
