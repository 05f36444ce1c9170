// The window thread's share of a long job, in seconds instead of the whole benchmark's half hour:
// two list boxes in a window take a job's rows frame by frame, as the first copy (a row leaves
// the source list, one joins the copied list), the orphan deletion (a row leaves the list) or a
// scan (a row joins the empty sorted list at its place) hands them over, at a given rate; the
// thread's processor time per row and per second, and the lists' paints per second, are printed.
// See README.md beside the benchmark.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/host/progress_pace.h"
#include "memory.h"
#include "ui/controls/list_box.h"

namespace {

struct Options {
  int rows = 1000000;  // in the source (or orphan) list at the start
  int rate = 15000;    // rows handed over per second
  int seconds = 8;
  enum class Job { Copy, Delete, Scan } job = Job::Copy;
};

[[noreturn]] void Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--rows N] [--rate ROWS_PER_SECOND] [--seconds N] [copy|delete|scan]\n"
               "  defaults: 1000000 rows, 15000 a second, 8 seconds, copy\n",
               program);
  std::exit(2);
}

Options Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto number = [&] {
      if (i + 1 >= argc) Usage(argv[0]);
      const char* text = argv[++i];
      char* end = nullptr;
      const long value = std::strtol(text, &end, 10);
      if (*text == '\0' || *end != '\0' || value <= 0 || value > 100000000) Usage(argv[0]);
      return static_cast<int>(value);
    };
    if (arg == "--rows") {
      options.rows = number();
    } else if (arg == "--rate") {
      options.rate = number();
    } else if (arg == "--seconds") {
      options.seconds = number();
    } else if (arg == "copy") {
      options.job = Options::Job::Copy;
    } else if (arg == "delete") {
      options.job = Options::Job::Delete;
    } else if (arg == "scan") {
      options.job = Options::Job::Scan;
    } else {
      Usage(argv[0]);
    }
  }
  return options;
}

class PaintCount : public QObject {
 public:
  explicit PaintCount(ui::ListBox& list) { list.viewport()->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

std::string SourcePath(int number) {
  return "d:\\usr\\dir" + std::to_string(100000 + number / 500) + "\\file" +
         std::to_string(1000000 + number) + ".txt";
}

// The rows in the order a scan finds them: the directories of 500 files one after another, each
// directory's files together, both in the disk's hash order (here a fixed shuffle).
std::vector<std::string> ScanOrder(int rows) {
  std::mt19937 shuffle(1);
  std::vector<int> directories((rows + 499) / 500);
  std::iota(directories.begin(), directories.end(), 0);
  std::shuffle(directories.begin(), directories.end(), shuffle);
  std::vector<std::string> order;
  order.reserve(rows);
  for (const int directory : directories) {
    const std::size_t first = order.size();
    for (int number = directory * 500; number < std::min(rows, directory * 500 + 500); ++number) {
      order.push_back(SourcePath(number));
    }
    std::shuffle(order.begin() + first, order.end(), shuffle);
  }
  return order;
}

const char* JobName(Options::Job job) {
  switch (job) {
    case Options::Job::Copy:
      return "copy";
    case Options::Job::Delete:
      return "delete";
    case Options::Job::Scan:
      return "scan";
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const Options options = Parse(argc, argv);

  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* source = new ui::ListBox(true);
  auto* copied = new ui::ListBox(false);
  layout->addWidget(source);
  layout->addWidget(copied);
  window.resize(800, 600);
  window.show();
  const bool scan = options.job == Options::Job::Scan;
  const std::vector<std::string> scanOrder =
      scan ? ScanOrder(options.rows) : std::vector<std::string>();
  if (!scan) {
    for (int i = 0; i < options.rows; ++i) source->Add(SourcePath(i));
  }
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 500) app.processEvents();
  source->SetColour(engine::ListColour::Busy);
  copied->SetColour(engine::ListColour::Busy);

  const PaintCount sourcePaints(*source);
  const PaintCount copiedPaints(*copied);
  const int total = std::min<long long>(options.rows, 1LL * options.rate * options.seconds);
  int handled = 0;
  QElapsedTimer wall;
  wall.start();
  const double cpuStart = bench::ThisThreadCpuSeconds();
  // Each frame applies the rows a job at this rate has handed over since the last, as one batch.
  QTimer frame;
  QObject::connect(&frame, &QTimer::timeout, [&] {
    const int due =
        static_cast<int>(std::min<long long>(total, wall.elapsed() * options.rate / 1000));
    for (; handled < due; ++handled) {
      switch (options.job) {
        case Options::Job::Copy:
          copied->Add("g:" + SourcePath(handled).substr(2));
          copied->RepaintNow();
          [[fallthrough]];
        case Options::Job::Delete:
          source->Delete(0);
          source->RepaintNow();
          source->SetItemIndex(1);
          break;
        case Options::Job::Scan:
          source->Add(scanOrder[handled]);
          break;
      }
    }
    if (handled >= total) app.quit();
  });
  frame.start(engine::kProgressFrame);
  app.exec();

  const double cpu = bench::ThisThreadCpuSeconds() - cpuStart;
  const double seconds = wall.elapsed() / 1000.0;
  std::printf(
      "%s, %d rows, %d a second: window thread %.2f us per row, %.1f ms per second; "
      "paints per second: source %.1f, copied %.1f\n",
      JobName(options.job), options.rows, options.rate, cpu * 1e6 / total, cpu * 1e3 / seconds,
      sourcePaints.paints / seconds, copiedPaints.paints / seconds);
  return 0;
}
