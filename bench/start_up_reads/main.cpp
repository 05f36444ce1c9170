// What the start-up reads cost: the settings file with many exclusion rules, read as the window
// and the batch mode read it (one parse, every key), and an instructions file with many tab
// stops and paragraphs, read into the view's document. Prints the best of five runs of each, in
// milliseconds.
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/exclusion/stored_exclusions.h"
#include "platform/settings/cycle_settings.h"
#include "platform/settings/exclusion_settings.h"
#include "platform/settings/profile_file.h"
#include "platform/settings/unusable_settings.h"
#include "rtf/reader.h"

namespace {

constexpr int kRuns = 5;

// Runs work kRuns times and keeps the shortest time, since other load on the machine can only
// lengthen a run. The work must therefore be repeatable and leave its input unchanged.
double BestMilliseconds(const std::function<void()>& work) {
  double best = 1e300;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

void SettingsWithRules(int rules) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "trovasco_start_up_reads.ini";
  {
    // The stream is closed at the end of this block, so the whole text is in the file before the
    // first timed read.
    std::ofstream out(file);
    out << "[Defaults]\nSrcPath=d:\\usr\\\nTrgDrive=g\n[Escludi]\n";
    for (int k = 1; k <= rules; ++k) out << "Regola" << k << "=\\dir" << k << "\\\n";
  }
  std::size_t loaded = 0;
  // Each run parses the file afresh, and the readers inside it then share that one parse. The
  // count of rules comes from the last run and is printed beside the number written, so a
  // shortfall shows.
  const double took = BestMilliseconds([&] {
    const platform::ProfileText settings = platform::ProfileFile(file.string()).Read();
    platform::ReadCycleChoices(settings);
    std::vector<platform::UnusableLine> unusable = platform::UnusableSettingsLines(settings);
    engine::LoadExclusionRules(settings, unusable);
    loaded = platform::ReadExclusionRules(settings).size();
  });
  std::filesystem::remove(file);
  std::printf("settings, %d exclusion rules (%zu read): %.2f ms\n", rules, loaded, took);
}

void Instructions(const char* what, const QByteArray& rtf) {
  int blocks = 0;
  const double took = BestMilliseconds([&] {
    // A new document for each run keeps paragraphs from piling up; making and destroying it is
    // part of the time.
    QTextDocument document;
    rtf::ReadRtf(rtf, document);
    blocks = document.blockCount();
  });
  std::printf("instructions, %s (%lld bytes, %d paragraphs): %.2f ms\n", what,
              static_cast<long long>(rtf.size()), blocks, took);
}

// Builds an RTF text with tab stops at 15, 30, 45 and so on, then adds 12-byte paragraphs until it
// has at least the given size. With 3,000 stops the head takes about 23 KB, so 61 KB leaves room
// for some 3,260 paragraphs. A size smaller than the head would give none.
QByteArray ManyTabStops(int stops, qsizetype bytes) {
  QByteArray rtf = "{\\rtf1\\pard";
  for (int k = 1; k <= stops; ++k) rtf += "\\tx" + QByteArray::number(k * 15);
  while (rtf.size() < bytes) rtf += " a\\tab b\\par";
  return rtf + "}";
}

}  // namespace

int main(int argc, char** argv) {
  // This has to come before the application object, which picks its platform when constructed. The
  // default needs no display, and a value already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  // Each count is ten times the one before, so a time that grows much more than tenfold shows a
  // cost that is worse than linear.
  for (int rules : {400, 4000, 40000}) SettingsWithRules(rules);
  QFile shipped(QStringLiteral(TROVASCO_PROGRAM_DIRECTORY "/trovasco32.rtf"));
  // When the file cannot be opened, its line is left out and the generated texts are still
  // measured.
  if (shipped.open(QIODevice::ReadOnly)) Instructions("trovasco32.rtf", shipped.readAll());
  for (qsizetype kilobytes : {61, 610}) {
    Instructions(("3,000 tab stops, " + std::to_string(kilobytes) + " KB").c_str(),
                 ManyTabStops(3000, kilobytes * 1024));
  }
  return EXIT_SUCCESS;
}
