// The three "Salva" buttons put their list on the system clipboard.
#include <gtest/gtest.h>

#include <QClipboard>

#include "window_fixture.h"

namespace {

using windowtest::WindowFixture;

TEST(ClipboardExport, ListsGoOutOneRowPerLineWithTheSelectionMovingDown) {
  WindowFixture window;
  window.Open();
  TForm1& form = *window.form;
  form.ListBoxCopiati->Add("g:\\usr\\a.txt");
  form.ListBoxCopiati->Add("g:\\usr\\b b.txt");
  form.ListBoxCopiati->Add("g:\\usr\\è.txt");
  form.SalvaCopiati->setEnabled(true);
  QTest::mouseClick(form.SalvaCopiati, Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(),
            QStringLiteral("\r\ng:\\usr\\a.txt\r\ng:\\usr\\b b.txt\r\ng:\\usr\\è.txt"));
  EXPECT_EQ(form.ListBoxCopiati->ItemIndex(), 2);  // rests on the last row

  // The error list at start-up holds one empty row: one line break goes out.
  form.SalvaErrori->setEnabled(true);
  QTest::mouseClick(form.SalvaErrori, Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\r\n"));

  // A failed copy's reason is for the eyes only: the row alone goes out.
  form.ListBoxError->AddWithReason("d:\\usr\\c.txt", "Permission denied");
  QTest::mouseClick(form.SalvaErrori, Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\r\n\r\nd:\\usr\\c.txt"));
}

TEST(ClipboardExport, TheOrphanListGoesOutAsADeletionScriptAndStaysUntouched) {
  WindowFixture window;
  window.Open();
  TForm1& form = *window.form;
  for (const char* row : {"g:\\usr\\doc\\a.txt", "g:\\usr\\100%\\b.txt", "g:\\x.txt"}) {
    form.ListBoxDaCancellare->Add(row);
  }
  form.SalvaCancellare->setEnabled(true);
  QTest::mouseClick(form.SalvaCancellare, Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(),
            QStringLiteral("\r\ndel \"g:\\usr\\doc\\a.txt\"\r\ndel \"g:\\usr\\100%%\\b.txt\"\r\n"
                           "REM ****g:\\usr\\doc\r\n\r\ndel \"g:\\x.txt\"\r\n"
                           "REM ****g:\\usr\\100%%\r\n\r\npause\r\n"
                           "rd \"g:\\usr\\100%%\"\r\nrd \"g:\\usr\\doc\""));
  EXPECT_EQ(form.ListBoxDaCancellare->Count(), 3);
  EXPECT_EQ(form.ListBoxDaCancellare->ItemIndex(), -1);
}

// A row whose bytes are no text (a Latin-1 name) would show on the clipboard as another name,
// one with a replacement character: it goes out marked instead, in every list.
TEST(ClipboardExport, RowsThatAreNoTextGoOutMarked) {
  WindowFixture window;
  window.Open();
  TForm1& form = *window.form;
  form.ListBoxCopiati->Add("g:\\usr\\caf\xE9.txt");
  form.ListBoxCopiati->Add("g:\\usr\\b.txt");
  form.ListBoxDaCancellare->Add("g:\\usr\\caf\xE9.txt");
  form.SalvaCopiati->setEnabled(true);
  form.SalvaCancellare->setEnabled(true);
  QTest::mouseClick(form.SalvaCopiati, Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(),
            QStringLiteral("\r\nREM file escluso: nome non valido come testo\r\ng:\\usr\\b.txt"));
  QTest::mouseClick(form.SalvaCancellare, Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(),
            QStringLiteral("\r\nREM file escluso: nome non valido per lo script\r\npause"));
  EXPECT_FALSE(QApplication::clipboard()->text().contains(QChar::ReplacementCharacter));
}

}  // namespace
