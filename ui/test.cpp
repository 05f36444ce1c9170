// The main window: construction, the event table, the hints, the keyboard rules and the list
// handlers that belong to the window itself.
#include "ui/test.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <utility>

#include "engine/paths/probes.h"
#include "export/deletion_script.h"
#include "export/list_text.h"
#include "ui/controls/default_error_handler.h"
#include "ui/controls/directory_outline.h"
#include "ui/controls/drive_combo_box.h"
#include "ui/controls/exact_text.h"
#include "ui/controls/list_box.h"
#include "ui/controls/status_panels.h"
#include "ui/job_host/qt_job_host.h"
#include "ui/window_frame.h"

TForm1::TForm1(Environment environment, QWidget* parent)
    : QWidget(parent), environment_(std::move(environment)) {
  BuildControls();
  jobHost_ = std::make_unique<ui::QtJobHost>(this, environment_.jobThreads);
  setGeometry(ui::ClientOfOuter(QRect(138, 125, 796, 569)));
  setWindowTitle(QApplication::applicationName());
  WireEvents();
  Tips->installEventFilter(this);
  for (QObject* chooser :
       {static_cast<QObject*>(DirectoryOutlineSRC->viewport()),
        static_cast<QObject*>(DirectoryOutlineSRC), static_cast<QObject*>(DriveComboBoxSRC),
        static_cast<QObject*>(DriveComboBoxTRG)}) {
    chooser->installEventFilter(this);
  }
  // A control that takes the focus (by Tab, or as the next command offered) is scrolled into
  // view where the page scrolls.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now != nullptr && page_->isAncestorOf(now)) pageArea_->ensureWidgetVisible(now);
  });
  Dispatch([this] { FormCreate(this); });
}

TForm1::~TForm1() {
  // The window's destruction runs the same handler as Exit; a failing save is shown, and the
  // program ends all the same.
  Dispatch([this] { FormDestroy(this); });
  jobHost_->Shutdown();
}

void TForm1::WireEvents() {
  const auto bindClick = [this](QPushButton* button, void (TForm1::*handler)(QObject*)) {
    connect(button, &QPushButton::clicked, this,
            [this, button, handler] { Dispatch([&] { (this->*handler)(button); }); });
  };
  bindClick(BitBtnExit, &TForm1::FormDestroy);
  bindClick(LeggiSRC, &TForm1::LeggiSRCClick);
  bindClick(Confronta, &TForm1::ConfrontaClick);
  bindClick(LeggiTRG, &TForm1::LeggiTRGClick);
  bindClick(CercaOrfaniTRG, &TForm1::CercaOrfaniTRGClick);
  bindClick(CancellaOrfaniTRG, &TForm1::CancellaOrfaniTRGClick);
  bindClick(SalvaCopiati, &TForm1::SalvaCopiatiClick);
  bindClick(SalvaErrori, &TForm1::SalvaErroriClick);
  bindClick(SalvaCancellare, &TForm1::SalvaCancellareClick);

  connect(DirectoryOutlineSRC, &ui::DirectoryOutline::Change, this,
          [this] { Dispatch([this] { DirectoryOutlineSRCChange(DirectoryOutlineSRC); }); });
  connect(DriveComboBoxSRC, &ui::DriveComboBox::Change, this,
          [this] { Dispatch([this] { DriveComboBoxSRCChange(DriveComboBoxSRC); }); });
  connect(DriveComboBoxTRG, &ui::DriveComboBox::Change, this,
          [this] { Dispatch([this] { DriveComboBoxTRGChange(DriveComboBoxTRG); }); });
  connect(DriveComboBoxTRG, &ui::DriveComboBox::Click, this,
          [this] { Dispatch([this] { DriveComboBoxTRGChange(DriveComboBoxTRG); }); });
  // A user's pick in a drive box runs its handlers as one unit: the first error ends it and is
  // shown once.
  for (ui::DriveComboBox* box : {DriveComboBoxSRC, DriveComboBoxTRG}) {
    connect(box, &ui::DriveComboBox::PickStarted, this, [this] { ++handlerDepth_; });
    connect(box, &ui::DriveComboBox::PickEnded, this, [this] {
      --handlerDepth_;
      AlignSourceDriveWithTree();
      if (handlerDepth_ == 0) ui::RunGuarded([this] { RaisePendingError(); });
    });
    connect(box, &ui::DriveComboBox::Error, this, [](const QString& text) { ui::ShowError(text); });
  }
  connect(DirectoryOutlineSRC, &ui::DirectoryOutline::Error, this,
          [](const QString& text) { ui::ShowError(text); });
  connect(EditSrc, &QLineEdit::textChanged, this,
          [this] { Dispatch([this] { EditSrcChange(EditSrc); }); });
}

// Runs one event handler. A handler that runs inside a setting made by another handler passes its
// error on to that handler, through RaisePendingError; an error that reaches the outermost
// handler goes to the default error handler.
void TForm1::Dispatch(const std::function<void()>& handler) {
  if (handlerDepth_ > 0) {
    try {
      handler();
    } catch (...) {
      if (!pendingError_) pendingError_ = std::current_exception();
    }
    return;
  }
  ++handlerDepth_;
  ui::RunGuarded([&] {
    try {
      handler();
    } catch (...) {
      pendingError_ = nullptr;
      throw;
    }
    RaisePendingError();
  });
  --handlerDepth_;
}

void TForm1::AlignSourceDriveWithTree() {
  // A source drive that could not be opened leaves the tree and the source path where they were;
  // the box goes back to them, so the three never show different drives.
  const char shown = DirectoryOutlineSRC->Drive();
  if (shown != '\0' && DriveComboBoxSRC->Drive() != shown) DriveComboBoxSRC->ShowDrive(shown);
}

void TForm1::RaisePendingError() {
  if (pendingError_) std::rethrow_exception(std::exchange(pendingError_, nullptr));
}

void TForm1::SetHints() {
  const QString salva = QStringLiteral(
      "Salva il contenuto della lista negli appunti di windows: usare incolla in un programma");
  ListBoxDaCancellare->setToolTip(QStringLiteral("Finestra dei Files Orfani da Cancellare"));
  ListBoxCopiati->setToolTip(QStringLiteral("Finestra dei Files Copiati"));
  ListBoxError->setToolTip(QStringLiteral("Finestra degli Errori: files orfani non cancellati"));
  ListBoxSRC->setToolTip(QStringLiteral("Finestra files disco Sorgente"));
  ListBoxTRG->setToolTip(QStringLiteral("Finestra files disco Destinazione"));
  LeggiSRC->setToolTip(QStringLiteral("Leggi files disco sorgente"));
  LeggiTRG->setToolTip(QStringLiteral("Leggi files disco destinazione"));
  Confronta->setToolTip(QStringLiteral("Copia da Sorgente a Destinazione files modificati"));
  SalvaCopiati->setToolTip(salva);
  SalvaErrori->setToolTip(salva);
  SalvaCancellare->setToolTip(salva);
}

std::string TForm1::CountToText(std::int32_t count) { return engine::CountToText(count); }

bool TForm1::DirOfPathExists(const std::string& path) const {
  return engine::DirOfPathExists(environment_.drives, path);
}

bool TForm1::JobRunning() const { return jobHost_->JobRunning(); }

// The fields hold paths by their exact bytes, as the lists and the tree do.
std::string TForm1::EditText(const QLineEdit* edit) const { return ui::ExactText(edit); }

void TForm1::SetEditText(QLineEdit* edit, const std::string& text) {
  // Raises the field's change only when the text differs, as the window's fields must.
  ui::SetExactText(edit, text);
}

void TForm1::EditSrcChange(QObject*) {
  ListBoxSRC->Clear();
  ListBoxTRG->Clear();
}

// Enter and Esc: LeggiSRC is the default and a cancel button, BitBtnExit a cancel button. Keys
// reach here only when the focused control did not take them.
void TForm1::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  const int key = event->key();
  if (!plain || (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)) {
    QWidget::keyPressEvent(event);
    return;
  }
  QPushButton* answering = nullptr;
  if (key == Qt::Key_Escape) {
    answering = LeggiSRC->isEnabled() ? LeggiSRC : BitBtnExit;
    // Esc is no press that stops a job: during the source read it is refused, as ever.
    if (answering == runningCommand_) answering = nullptr;
  } else if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
    answering = focused->isEnabled() ? focused : nullptr;
  } else if (LeggiSRC->isEnabled()) {
    answering = LeggiSRC;
  }
  if (answering != nullptr) answering->click();
  event->accept();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // The Tips memo keeps Esc for itself, as it keeps Enter for a new line.
  if (watched == Tips && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    event->accept();
    return true;
  }
  // While a job fills the lists the choosers take no pick: a new source would empty the lists
  // under the running scan. They stay enabled, as the step says, and refuse without a message.
  const QEvent::Type type = event->type();
  const bool input = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                     type == QEvent::KeyPress || type == QEvent::Wheel;
  if (input && watched != Tips && JobRunning()) {
    if (type != QEvent::KeyPress) return true;
    // Tab still moves the focus on, and Enter and Esc keep their window-wide meaning.
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape &&
           key != Qt::Key_Return && key != Qt::Key_Enter;
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::changeEvent(QEvent* event) {
  // Another font (the desktop's stand-in, or a test's) may not fit the captions' places.
  if (event->type() == QEvent::FontChange && built_) FitCaptions();
  // The theme's palette or style changed while the program runs (a desktop switched to dark).
  if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) && built_) {
    FollowTheme();
  }
  QWidget::changeEvent(event);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  // Only the status bar follows the window, docked along the bottom edge; the page above it
  // scrolls where the window is smaller than the layout.
  StatusBar->setGeometry(0, height() - StatusBar->height(), width(), StatusBar->height());
  pageArea_->setGeometry(0, 0, width(), height() - StatusBar->height());
  QWidget::resizeEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A job's action that shows a message box is still under way: the window goes once it is
  // done, so the job never ends under its own action.
  if (jobHost_->InAction()) {
    event->ignore();
    QTimer::singleShot(100, this, &QWidget::close);
    return;
  }
  // A running job is told that the window is going, so that it ends before the lists do.
  jobHost_->Shutdown();
  QWidget::closeEvent(event);
}

void TForm1::ExportList(ui::ListBox* list) {
  const std::string text = exporting::BuildListText(
      list->Count(), [list](int k) { return exporting::ClipboardRow(list->Row(k)); },
      [list](int k) {
        if (k + 1 < list->Count()) list->SetItemIndex(k + 1);
      });
  QApplication::clipboard()->setText(QString::fromStdString(text));
}

void TForm1::SalvaCopiatiClick(QObject*) { ExportList(ListBoxCopiati); }

void TForm1::SalvaErroriClick(QObject*) { ExportList(ListBoxError); }

void TForm1::SalvaCancellareClick(QObject*) {
  const std::string script = exporting::BuildDeletionScript(
      ListBoxDaCancellare->Count(),
      [this](int k) { return std::string_view(ListBoxDaCancellare->Row(k)); });
  QApplication::clipboard()->setText(QString::fromStdString(script));
}
