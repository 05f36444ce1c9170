// The status panels as the jobs write them: a text for every row, of which the labels show the
// last one set once the window's event loop turns.
#include "ui/controls/status_panels.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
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

}  // namespace
