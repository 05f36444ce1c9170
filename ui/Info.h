#pragma once
// The instructions window: the rich-text instructions that sit beside the program, read-only.
// User-interface thread only.
#include <QDialog>
#include <QString>

class QTextEdit;

class TFormInfo : public QDialog {
  Q_OBJECT

 public:
  TFormInfo(QString programDirectory, QWidget* parent = nullptr);

  QTextEdit* RichEditInfo;

  void FormCreate(QObject* sender);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LoadInstructions(const QString& path);

  QString programDirectory_;
};
