#include "scan_rules.h"

#include <unistd.h>

#include <QLabel>
#include <QStatusBar>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "ui/controls/list_box.h"

namespace bench {

const char kTenRules[] =
    "[Escludi]\nRegola1=\\$RECYCLE.BIN\\\nRegola2=\\System Volume Information\\\n"
    "Regola3=\\.Trash-*\\\nRegola4=\\lost+found\\\nRegola5=Thumbs.db\nRegola6=*.tmp\n"
    "Regola7=~$*\nRegola8=node_modules\\\nRegola9=build\\out\\\nRegola10=*.bak\n";

namespace {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double TimedRead(WindowDriver& window, std::int64_t rows, const char* what) {
  TForm1& form = window.Form();
  // Offers the read again, as the end of a cycle does; every read moves the step number on, which
  // is all the driver waits for.
  form.ShowStep(6);
  sync();
  const double seconds = window.ClickUntilNextStep(form.LeggiSRC).seconds;
  if (form.ListBoxSRC->Count() != rows) {
    throw std::runtime_error(std::string(what) + " listed " +
                             std::to_string(form.ListBoxSRC->Count()) + " rows");
  }
  return seconds;
}

}  // namespace

ScanRuleFigures CompareScans(WindowDriver& plain, WindowDriver& ruled, int rounds,
                             std::int64_t rows) {
  // A first read of each fills the caches; it is not counted.
  TimedRead(plain, rows, "the read without rules");
  TimedRead(ruled, rows, "the read with rules");
  const QString status = ruled.Form().StatusBar->findChildren<QLabel*>().at(0)->text();
  if (status != QStringLiteral("in attesa di comandi - esclusi: 0")) {
    throw std::runtime_error("the rules are not in force: " + status.toStdString());
  }
  std::vector<double> plainTimes, ruledTimes;
  for (int round = 0; round < rounds; ++round) {
    plainTimes.push_back(TimedRead(plain, rows, "the read without rules"));
    ruledTimes.push_back(TimedRead(ruled, rows, "the read with rules"));
  }
  return ScanRuleFigures{Median(plainTimes), Median(ruledTimes)};
}

}  // namespace bench
