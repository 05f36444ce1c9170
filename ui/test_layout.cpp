// How the main window is built: every control with its place, size, caption and look.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>

#include "ui/controls/caption_fit.h"
#include "ui/controls/directory_outline.h"
#include "ui/controls/drive_combo_box.h"
#include "ui/controls/fixed_colours.h"
#include "ui/controls/list_box.h"
#include "ui/controls/status_panels.h"
#include "ui/controls/window_font.h"
#include "ui/test.h"

namespace {

// The client area as built, the status bar along its bottom edge.
constexpr int kLayoutWidth = 788;
constexpr int kLayoutHeight = 542;
constexpr int kStatusBarHeight = 22;

template <typename Control>
Control* Place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(left, top, width, height);
  return control;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption, int left, int top,
                  int width, int height) {
  auto* label =
      Place(new QLabel(QString::fromUtf8(caption), parent), name, left, top, width, height);
  label->setTextFormat(Qt::PlainText);
  // Labels fit their caption, whatever width the font that stands in gives it.
  label->resize(label->sizeHint().width(), height);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int top,
                        int width, int height) {
  auto* button =
      Place(new QPushButton(QString::fromUtf8(caption), parent), name, left, top, width, height);
  // Enter and Esc are dispatched by the window itself, as its default and cancel buttons say.
  button->setAutoDefault(false);
  return button;
}

// The picture every step indicator is built with, until the workflow loads its picture files.
QPixmap BuiltInArrow() {
  QPixmap arrow(16, 16);
  arrow.fill(Qt::transparent);
  QPainter painter(&arrow);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::darkGray);
  const QPointF points[] = {{2, 6}, {8, 6}, {8, 2}, {14, 8}, {8, 14}, {8, 10}, {2, 10}};
  painter.drawPolygon(points, 7);
  return arrow;
}

QLabel* MakeIndicator(QWidget* parent, const char* name, int top, const QPixmap& picture) {
  auto* image = Place(new QLabel(parent), name, 8, top, 16, 16);
  image->setPixmap(picture);
  return image;
}

ui::ListBox* MakeList(QWidget* parent, const char* name, bool sorted, int top, int height,
                      int rowHeight) {
  auto* list = Place(new ui::ListBox(sorted, parent), name, 248, top, 537, height);
  list->SetRowHeight(rowHeight);
  return list;
}

}  // namespace

void TForm1::BuildControls() {
  setObjectName(QStringLiteral("Form1"));
  setFont(ui::WindowFont());
  setAttribute(Qt::WA_AlwaysShowToolTips);

  const QPixmap arrow = BuiltInArrow();
  page_ = new QWidget;
  page_->setObjectName(QStringLiteral("Page"));
  page_->setFixedSize(kLayoutWidth, kLayoutHeight - kStatusBarHeight);
  pageArea_ = new QScrollArea(this);
  pageArea_->setObjectName(QStringLiteral("PageArea"));
  pageArea_->setFrameShape(QFrame::NoFrame);
  pageArea_->setFocusPolicy(Qt::NoFocus);  // not a stop of the tab order
  // The page keeps its colour from the window, as the window's own background was.
  pageArea_->setBackgroundRole(QPalette::Window);
  pageArea_->setWidget(page_);
  QWidget* const page = page_;

  DirectoryOutlineSRC = Place(new ui::DirectoryOutline(environment_.drives, page),
                              "DirectoryOutlineSRC", 8, 0, 177, 81);
  DirectoryOutlineSRC->setToolTip(QStringLiteral("Seleziona Direttorio Sorgente"));
  ListBoxSRC = MakeList(page, "ListBoxSRC", true, 0, 81, 13);
  LeggiSRC = MakeButton(page, "LeggiSRC", "Leggi Sorgente", 32, 208, 145, 25);
  LeggiSRC->setDefault(true);  // drawn as the window's default button
  ListBoxTRG = MakeList(page, "ListBoxTRG", true, 112, 73, 16);
  ListBoxTRG->SetTextColour(Qt::darkGreen);
  LeggiTRG = MakeButton(page, "LeggiTRG", "Leggi Destinazione", 32, 272, 145, 25);
  Confronta = MakeButton(page, "Confronta", "Esegui Aggiornamento", 32, 240, 145, 25);
  ListBoxError = MakeList(page, "ListBoxError", false, 384, 65, 13);
  ListBoxError->SetTextColour(Qt::red);
  EditSrc = Place(new QLineEdit(QStringLiteral("d:\\usr\\"), page), "EditSrc", 248, 88, 537, 21);
  LabelSRC = MakeLabel(page, "LabelSRC", "Sorgente", 192, 96, 43, 13);
  EditTrg = Place(new QLineEdit(QStringLiteral("g"), page), "EditTrg", 216, 160, 25, 21);
  ListBoxCopiati = MakeList(page, "ListBoxCopiati", false, 208, 65, 13);
  ListBoxCopiati->SetTextColour(QColor(0, 0, 128));
  LabelCopiati = MakeLabel(page, "LabelCopiati", "Files Copiati", 249, 192, 56, 13);
  LabelERROR = MakeLabel(page, "LabelERROR", "Errori....", 252, 368, 36, 13);
  DriveComboBoxTRG =
      Place(new ui::DriveComboBox(environment_.drives, page), "DriveComboBoxTRG", 8, 160, 177, 19);
  DriveComboBoxSRC =
      Place(new ui::DriveComboBox(environment_.drives, page), "DriveComboBoxSRC", 8, 88, 177, 19);
  LabelTRG = MakeLabel(page, "LabelTRG", "Destinazione", 176, 136, 61, 13);
  CercaOrfaniTRG =
      MakeButton(page, "CercaOrfaniTRG", "Ricerca Orfani da cancellare", 32, 304, 145, 25);
  CancellaOrfaniTRG =
      MakeButton(page, "CancellaOrfaniTRG", "Cancella Files Orfani", 32, 336, 145, 25);
  Image1 = MakeIndicator(page, "Image1", 208, arrow);
  Image2 = MakeIndicator(page, "Image2", 240, arrow);
  GroupBoxOpzioni =
      Place(new QGroupBox(QStringLiteral("Opzioni"), page), "GroupBoxOpzioni", 8, 408, 233, 97);
  Opz_CancellaSeCopiati =
      Place(new QCheckBox(QStringLiteral("Cancella da lista sorgente se copiati"), GroupBoxOpzioni),
            "Opz_CancellaSeCopiati", 8, 16, 209, 17);
  Opz_CancellaSeCopiati->setChecked(true);
  Tips = Place(new QPlainTextEdit(QStringLiteral("Tips"), page), "Tips", 248, 456, 537, 49);
  Tips->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  ui::SetFixedColours(Tips, Qt::red, ui::ClassicWindowColour());
  ListBoxDaCancellare = MakeList(page, "ListBoxDaCancellare", false, 296, 65, 13);
  ListBoxDaCancellare->SetMultipleSelection(true);
  LabelDaCancellare = MakeLabel(page, "LabelDaCancellare", "Files da Cancellare", 253, 280, 89, 13);
  LabelContaCopiati = MakeLabel(page, "LabelContaCopiati", "0", 387, 192, 6, 13);
  LabelContaCopiati->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LabelContaDaCancellare = MakeLabel(page, "LabelContaDaCancellare", "0", 384, 280, 6, 13);
  LabelContaDaCancellare->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Image3 = MakeIndicator(page, "Image3", 272, arrow);
  StatusBar = Place(new QStatusBar(this), "StatusBar", 0, kLayoutHeight - kStatusBarHeight,
                    kLayoutWidth, kStatusBarHeight);
  Image4 = MakeIndicator(page, "Image4", 304, arrow);
  Image5 = MakeIndicator(page, "Image5", 336, arrow);
  BitBtnExit = MakeButton(page, "BitBtnExit", "Exit", 32, 368, 145, 25);
  BitBtnExit->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  BitBtnExit->setToolTip(QStringLiteral("Exit"));
  Image6 = MakeIndicator(page, "Image6", 368, arrow);
  Opz_ShowTips =
      Place(new QCheckBox(QStringLiteral("Visualizza Istruzioni all'Avvio"), GroupBoxOpzioni),
            "Opz_ShowTips", 8, 40, 161, 17);
  SalvaCancellare = MakeButton(page, "SalvaCancellare", "Salva", 192, 296, 49, 17);
  SalvaErrori = MakeButton(page, "SalvaErrori", "Salva", 192, 384, 49, 17);
  SalvaCopiati = MakeButton(page, "SalvaCopiati", "Salva", 192, 208, 49, 17);
  Opz_AutoTRG =
      Place(new QCheckBox(QStringLiteral("Selezione Automatica Destinazione"), GroupBoxOpzioni),
            "Opz_AutoTRG", 8, 64, 193, 17);

  // The two path fields only show what the choosers set.
  EditSrc->setEnabled(false);
  EditTrg->setEnabled(false);
  FollowTheme();
  Confronta->setEnabled(false);
  LeggiTRG->setEnabled(false);
  CercaOrfaniTRG->setEnabled(false);
  CancellaOrfaniTRG->setEnabled(false);

  statusPanels_ = std::make_unique<ui::StatusPanels>(StatusBar, 250, 550);
  labelContaCopiatiCaption_ = std::make_unique<ui::CaptionLabel>(LabelContaCopiati, true);
  labelContaDaCancellareCaption_ = std::make_unique<ui::CaptionLabel>(LabelContaDaCancellare, true);
  labelErrorCaption_ = std::make_unique<ui::CaptionLabel>(LabelERROR, false);

  // The error list is built holding one empty row.
  ListBoxError->Add(std::string());
  SetTabOrder();
  built_ = true;
  FitCaptions();
}

void TForm1::FollowTheme() {
  ui::ShowAsReadOnly(EditSrc);
  ui::ShowAsReadOnly(EditTrg);
  // Once reading starts the source drive is fixed, but it stays part of what the window tells.
  ui::KeepLegibleWhenDisabled(DriveComboBoxSRC);
  for (ui::ListBox* list :
       {ListBoxSRC, ListBoxTRG, ListBoxCopiati, ListBoxError, ListBoxDaCancellare}) {
    list->FollowTheme();
  }
}

void TForm1::FitCaptions() {
  for (QWidget* control : std::initializer_list<QWidget*>{
           LeggiSRC, Confronta, LeggiTRG, CercaOrfaniTRG, CancellaOrfaniTRG, BitBtnExit,
           SalvaCopiati, SalvaErrori, SalvaCancellare}) {
    ui::FitCaption(control);
  }
  // The check boxes have the group box's width to their right: there a caption wider in the
  // desktop's font than in the window's own takes more room, not a squeezed font. Their right
  // edge keeps the margin that their left edge has.
  const int optionsRight = GroupBoxOpzioni->width() - Opz_CancellaSeCopiati->x();
  for (QWidget* box : {Opz_CancellaSeCopiati, Opz_ShowTips, Opz_AutoTRG}) {
    ui::FitGrowingCaption(box, optionsRight);
  }
  // A label grows with its caption up to the control beside it: the right column on the left,
  // the counter that grows to the left on the right.
  ui::FitLabel(LabelSRC, 247);
  ui::FitLabel(LabelTRG, 247);
  ui::FitLabel(LabelCopiati, 361);
  ui::FitLabel(LabelDaCancellare, 361);
}

void TForm1::SetTabOrder() {
  QWidget* const order[] = {DirectoryOutlineSRC, ListBoxSRC,        LeggiSRC,
                            ListBoxTRG,          LeggiTRG,          Confronta,
                            ListBoxError,        EditSrc,           EditTrg,
                            ListBoxCopiati,      DriveComboBoxTRG,  DriveComboBoxSRC,
                            CercaOrfaniTRG,      CancellaOrfaniTRG, Opz_CancellaSeCopiati,
                            Opz_ShowTips,        Opz_AutoTRG,       Tips,
                            ListBoxDaCancellare, BitBtnExit,        SalvaCancellare,
                            SalvaErrori,         SalvaCopiati};
  for (size_t k = 0; k + 1 < std::size(order); ++k) setTabOrder(order[k], order[k + 1]);
  // Labels, images, the group box and the status bar take no focus.
}
