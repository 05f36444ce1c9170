// The status panels as the jobs write them: a text for every row, of which the labels show the
// last one set once the window's event loop turns.
#include "ui/controls/status_panels.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <algorithm>
#include <string>

namespace {

TEST(StatusPanelsTest, EachLabelShowsTheLastTextSetForIt) {
  QStatusBar bar;
  ui::StatusPanels panels(&bar, 200, 300);
  const auto labels = bar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(labels.size(), 2);
  panels.SetPanel(0, "Aggiornamento files in corso...");
  for (int row = 0; row < 1000; ++row) panels.SetPanel(1, "d:\\usr\\f" + std::to_string(row));
  EXPECT_EQ(panels.PanelText(1), QStringLiteral("d:\\usr\\f999"));
  QCoreApplication::processEvents();
  EXPECT_EQ(labels[0]->text(), QStringLiteral("Aggiornamento files in corso..."));
  EXPECT_EQ(labels[1]->text(), QStringLiteral("d:\\usr\\f999"));
  // An empty text, as a job's end sets, clears the label too.
  panels.SetPanel(1, "");
  QCoreApplication::processEvents();
  EXPECT_EQ(labels[1]->text(), QString());
  EXPECT_EQ(panels.PanelText(1), QString());
}

// The update pass's progress has several parts: the rows stay in panel 0's room, the rest goes
// to the right end of panel 1, and the file name there ends short of it.
TEST(StatusPanelsTest, AProgressOfSeveralPartsSharesBothPanels) {
  QStatusBar bar;
  // Panel 1 as wide as the window gives it, with room for a name beside the figures in whatever
  // font this system draws them (the offscreen platform's fallback under Wine is a wide one).
  const int figuresWidth = bar.fontMetrics().horizontalAdvance(
      QStringLiteral("1,2 GB di 8,4 GB (14%) - 39,9 MB/s - mancano 3:04"));
  ui::StatusPanels panels(&bar, 250, std::max(550, figuresWidth + 400));
  const auto labels = bar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(labels.size(), 2);
  const QMargins nameMargins = labels[1]->contentsMargins();
  const auto overlays = [&](int panel) {
    return labels[panel]->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  };
  ASSERT_EQ(overlays(0).size(), 1);
  ASSERT_EQ(overlays(1).size(), 1);
  QLabel* rows = overlays(0)[0];
  QLabel* bytes = overlays(1)[0];
  panels.SetPanel(1, "d:\\usr\\video\\film.mkv");
  const std::string text = "5274 / 19172 - 1,2 GB di 8,4 GB (14%) - 39,9 MB/s - mancano 3:04";
  panels.SetProgress(text);
  EXPECT_EQ(panels.ProgressText(), QString::fromStdString(text));
  EXPECT_EQ(rows->text(), QStringLiteral("5274 / 19172"));
  EXPECT_EQ(bytes->text(), QStringLiteral("1,2 GB di 8,4 GB (14%) - 39,9 MB/s - mancano 3:04"));
  // The name's room ends before the figures begin, right-aligned in the panel.
  const int figuresLeft =
      bytes->geometry().right() - bytes->fontMetrics().horizontalAdvance(bytes->text());
  EXPECT_LT(labels[1]->contentsRect().right(), figuresLeft);
  EXPECT_GT(labels[1]->contentsRect().width(), 0);
  // A name longer than its room keeps its start and its end.
  const std::string longName = "d:\\usr\\" + std::string(200, 'x') + "\\film.mkv";
  panels.SetPanel(1, longName);
  QCoreApplication::processEvents();
  EXPECT_TRUE(labels[1]->text().startsWith(QStringLiteral("d:\\usr\\x")))
      << labels[1]->text().toStdString();
  EXPECT_TRUE(labels[1]->text().endsWith(QStringLiteral("\\film.mkv")));
  EXPECT_LE(labels[1]->fontMetrics().horizontalAdvance(labels[1]->text()),
            labels[1]->contentsRect().width());
  EXPECT_EQ(panels.PanelText(1), QString::fromStdString(longName));

  // Shorter figures leave the name where it ended: it does not move with them.
  const int nameRight = labels[1]->contentsRect().right();
  panels.SetProgress("5275 / 19172 - 1,2 GB di 8,4 GB (14%)");
  EXPECT_EQ(labels[1]->contentsRect().right(), nameRight);

  // A progress of one part (a scan's files, the orphan search's rows) is panel 0's alone.
  for (const std::string& single : {std::string("1234"), std::string("12 / 40"), std::string()}) {
    panels.SetProgress(single);
    EXPECT_EQ(rows->text(), QString::fromStdString(single));
    EXPECT_EQ(bytes->text(), QString());
    EXPECT_EQ(labels[1]->contentsMargins(), nameMargins) << single;
  }
  // Without the figures the name shows whole again, cut only by the panel's end.
  QCoreApplication::processEvents();
  EXPECT_EQ(labels[1]->text(), QString::fromStdString(longName));
}

}  // namespace
