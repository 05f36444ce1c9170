// The window at its start tells, in status panel 1, how the last scheduled run of the chosen
// target ended: in red on the classic white when it failed or no run has succeeded for a week.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>
#include <ctime>

#include "platform/runs/run_record.h"
#include "window_fixture.h"

namespace {

using windowtest::WindowFixture;

constexpr std::time_t kHour = 60 * 60;
constexpr std::time_t kDay = 24 * kHour;

// The label of status panel 1 as the window shows it.
QLabel* Panel1(const TForm1& form) {
  const auto labels = form.StatusBar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  return labels.size() == 2 ? labels[1] : nullptr;
}

bool ShownInRed(const QLabel* label) {
  return label->autoFillBackground() &&
         label->palette().color(QPalette::WindowText) == QColor(Qt::red) &&
         label->palette().color(QPalette::Window) == QColor(Qt::white);
}

struct PanelCase {
  const char* name;
  char target;             // of the record
  int status;              // of the last run
  std::time_t startedAgo;  // of the last run
  std::time_t goodAgo;     // of the last good run; 0 when none
  int failed;
  const char* outcome;  // what the panel says after the time; nullptr: nothing
  bool red;
};

class ScheduledRunPanelTest : public testing::TestWithParam<PanelCase> {};

TEST_P(ScheduledRunPanelTest, ShowsTheLastRunOfTheChosenTarget) {
  const PanelCase& c = GetParam();
  WindowFixture window;
  const std::time_t now = std::time(nullptr);
  platform::RunRecord record;
  record.target = c.target;
  record.started = now - c.startedAgo;
  record.ended = record.started + 60;
  record.source = "d:\\usr\\";
  record.status = c.status;
  record.counts.failed = c.failed;
  std::string reason;
  if (c.status != 0 && c.goodAgo != 0) {
    // An earlier good run first: the failed one keeps its time as the last good one.
    platform::RunRecord good = record;
    good.status = 0;
    good.started = good.ended = now - c.goodAgo;
    ASSERT_TRUE(platform::WriteRunRecord(window.stateDirectory, good, reason)) << reason;
  }
  ASSERT_TRUE(platform::WriteRunRecord(window.stateDirectory, record, reason)) << reason;
  window.Open();
  QApplication::processEvents();

  QLabel* panel = Panel1(*window.form);
  ASSERT_NE(panel, nullptr);
  if (c.outcome == nullptr) {
    EXPECT_EQ(panel->text(), QString());
    EXPECT_FALSE(panel->autoFillBackground());
    return;
  }
  EXPECT_EQ(panel->text().toStdString(),
            "Ultimo mirror pianificato: " + platform::LocalDateTimeText(record.started) + ", " +
                c.outcome);
  EXPECT_EQ(ShownInRed(panel), c.red);

  // The first job's text in the panel takes the theme's colours again.
  window.ClickAndWait(window.form->LeggiSRC);
  EXPECT_FALSE(panel->autoFillBackground());
  EXPECT_NE(panel->palette().color(QPalette::WindowText), QColor(Qt::red));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ScheduledRunPanelTest,
    testing::Values(PanelCase{"Recent", 'g', 0, 9 * kHour, 0, 0, "riuscito", false},
                    PanelCase{"Old", 'g', 0, 8 * kDay, 0, 0, "riuscito", true},
                    PanelCase{"Failed", 'g', 1, 9 * kHour, 2 * kDay, 3, "3 errori", true},
                    PanelCase{"NotStarted", 'g', 2, kHour, kDay, 0, "non avviato", true},
                    PanelCase{"OtherTarget", 'h', 1, kHour, 0, 3, nullptr, false}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
