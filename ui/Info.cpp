/*
 * Shows the instructions file in a read-only view that fills the dialog. The constructor builds
 * the view and then runs the load under the error guard, so a failed load ends in a message box
 * and still leaves a usable window. Loading tries rich text first, then UTF-8, then Latin-1, and
 * throws when the content is none of these.
 */
#include "ui/Info.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextEdit>

#include "rtf/reader.h"
#include "ui/controls/default_error_handler.h"
#include "ui/controls/platform_error.h"
#include "ui/controls/window_font.h"
#include "ui/instructions_for_system.h"
#include "ui/window_frame.h"

TFormInfo::TFormInfo(QString programDirectory, QWidget* parent)
    : QDialog(parent), programDirectory_(std::move(programDirectory)) {
  setObjectName(QStringLiteral("FormInfo"));
  setWindowTitle(QStringLiteral("Istruzioni"));
  setFont(ui::WindowFont());
  setGeometry(ui::ClientOfOuter(QRect(224, 148, 693, 560)));
  setSizeGripEnabled(true);

  RichEditInfo = new QTextEdit(this);
  RichEditInfo->setObjectName(QStringLiteral("RichEditInfo"));
  RichEditInfo->setGeometry(0, 72, 685, 465);
  // Stays in view when the file cannot be opened, because the load throws before it replaces any
  // text.
  RichEditInfo->setPlainText(QStringLiteral("RichEditInfo"));
  RichEditInfo->setReadOnly(true);
  RichEditInfo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  RichEditInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEditInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  // An error in loading is shown, and the window opens all the same.
  ui::RunGuarded([this] { FormCreate(this); });
}

void TFormInfo::FormCreate(QObject*) {
  const QString path = programDirectory_ + QStringLiteral("/trovasco32.rtf");
  RichEditInfo->setGeometry(rect());
  RichEditInfo->setAcceptRichText(true);
  LoadInstructions(path);
  RichEditInfo->moveCursor(QTextCursor::Start);  // the reader starts at the top
}

void TFormInfo::LoadInstructions(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw ui::PlatformError("Cannot open file " + path.toStdString());
  }
  const QByteArray bytes = file.readAll();
  // readAll reports no failure of its own: it returns what it got, so a broken read shows only in
  // the file's error state.
  if (file.error() != QFileDevice::NoError) throw ui::PlatformError("Failed to Load Stream");
  if (rtf::ReadRtf(ui::InstructionsForSystem(bytes, ui::RunningSystemName()),
                   *RichEditInfo->document())) {
    return;
  }
  // Not rich text: shown as plain text, when it is text at all (UTF-8, else 8-bit).
  if (bytes.contains('\0')) throw ui::PlatformError("Failed to Load Stream");
  // The bytes are converted when the result is assigned to the QString, so hasError means
  // something only after that line. A lone byte 0xE8, for instance, is invalid UTF-8, and the
  // whole text is then read again as Latin-1, where it is "è".
  QStringDecoder decoder(QStringDecoder::Utf8);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) text = QString::fromLatin1(bytes);
  RichEditInfo->setPlainText(text);
}

void TFormInfo::resizeEvent(QResizeEvent* event) {
  RichEditInfo->setGeometry(rect());  // the view fills the window and follows its size
  QDialog::resizeEvent(event);
}
