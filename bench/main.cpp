// The benchmark: the real window through three whole cycles over a generated tree, then the batch
// mode's whole cycle, against find, cp and rsync on the same tree in the same run. See README.md
// beside this file.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "batch_command.h"
#include "bench_tree.h"
#include "fresh_volume.h"
#include "machine_load.h"
#include "memory.h"
#include "peers.h"
#include "platform/copying/copies_in_flight.h"
#include "platform/system/open_file_limit.h"
#include "scan_rules.h"
#include "target_fs_run.h"
#include "ui/controls/list_box.h"
#include "versions_check.h"
#include "window_driver.h"

namespace {

struct Options {
  bench::TreeShape shape;
  QString programDirectory = QStringLiteral(TROVASCO_PROGRAM_DIRECTORY);
  int scanRulesRounds = 0;  // --scan-rules N: only the source read, with and without rules
  int versionDays = 0;     // --versions DAYS: the window's cycles keep versions; 0 (off) by default
  int copiesInFlight = 0;  // --parallel N: onto the target drive; 0: not set (by its type)
  // --target-fs KIND: only the batch mode and its peers, onto fresh volumes of that kind
  std::optional<bench::VolumeKind> targetFs;
};

// More days than a century's would keep versions for ever all the same.
constexpr long long kMostVersionDays = 36'500;

[[noreturn]] void Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--files N] [--per-dir N] [--size BYTES] [--delete-share N]\n"
               "          [--program-dir DIR] [--scan-rules ROUNDS] [--versions DAYS]\n"
               "          [--parallel N] [--target-fs exfat|ntfs|ext4]\n"
               "  defaults: 100000 files, 500 per directory, 1024 bytes each, the third cycle\n"
               "  deletes one file in 100; --scan-rules times only the source read, ROUNDS\n"
               "  times with ten exclusion rules and as often without; --versions runs the\n"
               "  window's cycles with versions kept DAYS days (0, the default: none);\n"
               "  --parallel runs them with N copies in flight onto the target (1 to %d;\n"
               "  by default the drive's type decides); --target-fs times only the batch\n"
               "  mode against cp -a; sync and rsync -rt; sync, each onto a fresh volume\n"
               "  of that kind (as root)\n",
               program, platform::kMostCopiesInFlight);
  std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) Usage(argv[0]);
    const char* value = argv[++i];
    char* end = nullptr;
    const long long number = std::strtoll(value, &end, 10);
    const bool isNumber = *value != '\0' && *end == '\0';
    if (name == "--files" && isNumber && number > 0) {
      options.shape.files = number;
    } else if (name == "--per-dir" && isNumber && number > 0) {
      options.shape.filesPerDirectory = number;
    } else if (name == "--size" && isNumber && number >= 0) {
      options.shape.fileSize = number;
    } else if (name == "--delete-share" && isNumber && number > 1) {
      options.shape.deletedShare = number;
    } else if (name == "--scan-rules" && isNumber && number > 0) {
      options.scanRulesRounds = static_cast<int>(number);
    } else if (name == "--versions" && isNumber && number >= 0 && number <= kMostVersionDays) {
      options.versionDays = static_cast<int>(number);
    } else if (name == "--parallel" && isNumber && number > 0 &&
               number <= platform::kMostCopiesInFlight) {
      options.copiesInFlight = static_cast<int>(number);
    } else if (name == "--target-fs" && bench::VolumeKindNamed(value)) {
      options.targetFs = bench::VolumeKindNamed(value);
    } else if (name == "--program-dir") {
      options.programDirectory = QString::fromLocal8Bit(value);
    } else {
      Usage(argv[0]);
    }
  }
  return options;
}

// One line of the table: one of the program's steps, and the peer it is measured against.
struct Line {
  Line(std::string stepName, bench::StepTime ourTime = {}, std::string peerName = {},
       double peerTime = 0)
      : step(std::move(stepName)),
        ours(ourTime),
        peer(std::move(peerName)),
        peerSeconds(peerTime) {}

  std::string step;
  bench::StepTime ours;
  std::string peer;  // empty when the step has no peer
  double peerSeconds = 0;
  std::int64_t rows = 0;  // rows the step went through, for the window's time per row
  double Ratio() const { return peerSeconds > 0 ? ours.seconds / peerSeconds : 0; }
};

void Expect(bool holds, const std::string& what) {
  if (!holds) throw std::runtime_error("wrong result: " + what);
}

void MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0755) != 0) throw std::runtime_error("mkdir " + path);
}

using bench::Settled;

// The key of [Defaults] that turns versions on, for the window's settings file; none when off, so
// that the file is the one of a run without versions.
std::string VersionSettings(int days) {
  return days > 0 ? "VersioniGiorni=" + std::to_string(days) + "\n" : std::string();
}

// The section that sets the copies in flight onto the target drive, as a user writes it; none
// when not set, so that the drive's type decides as in a run without it.
std::string CopiesInFlightSettings(int copiesInFlight) {
  return copiesInFlight > 0 ? "[Drives]\ng.parallel=" + std::to_string(copiesInFlight) + "\n"
                            : std::string();
}

// c: for the tree's own scratch directory, d: the source's, g: the target's.
platform::DriveTable Drives(const std::string& scratch, const std::string& targetRoot) {
  std::vector<platform::Drive> drives(3);
  drives[0].letter = 'c';
  drives[0].root = scratch + "/c";
  drives[1].letter = 'd';
  drives[1].root = scratch + "/src";
  drives[2].letter = 'g';
  drives[2].root = targetRoot;
  return platform::DriveTable(std::move(drives));
}

class Benchmark {
 public:
  Benchmark(const Options& options, const std::string& scratch)
      : shape_(options.shape),
        // Each contender's first copy goes onto a fresh volume of its own.
        roots_(bench::VolumeKind::Ext4, scratch + "/volumes", options.shape, true),
        source_(scratch + "/src/usr"),
        targetRoot_(roots_.Root("window")),
        target_(targetRoot_ + "/usr"),
        peerCp_(roots_.Root("cp") + "/usr"),
        peerRsync_(roots_.Root("rsync") + "/usr"),
        scratch_(scratch),
        versionDays_(options.versionDays),
        copiesInFlight_(options.copiesInFlight),
        // The keys of [Defaults] first: the section of the drives follows them.
        window_(Drives(scratch, targetRoot_), scratch + "/TROVASCO32.INI", options.programDirectory,
                VersionSettings(options.versionDays) +
                    CopiesInFlightSettings(options.copiesInFlight)) {}

  static void Prepare(const std::string& scratch, const bench::TreeShape& shape) {
    for (const char* dir : {"/c", "/src"}) MakeDirectory(scratch + dir);
    bench::BuildTree(scratch + "/src/usr", shape);
    sync();
  }

  void Run() {
    sync();  // the fresh volumes' own writes
    Cycle(1, shape_.files, 0);
    Cycle(2, 0, 0);
    const bench::Changes changes = bench::TouchAndDelete(source_, shape_);
    sync();
    deletedPaths_ = changes.deletedPaths;
    Cycle(3, changes.touched, changes.deleted);
    if (versionDays_ > 0) {
      versionsHeld_ = bench::CheckVersions(targetRoot_, changes);
    }
    BatchCycles();
    Print();
  }

 private:
  void Cycle(int cycle, std::int64_t dueCopies, std::int64_t dueOrphans) {
    TForm1& form = window_.Form();
    const std::string name = "cycle " + std::to_string(cycle) + ": ";
    const std::string q = bench::ShellQuoted(source_);

    Line scan{name + "read source"};
    if (cycle == 1) {
      scan.peer = "find | sort -f";
      scan.peerSeconds = Settled(bench::TimedShell("find " + q + " -type f | sort -f > /dev/null"));
    }
    const std::int64_t heapBefore = bench::HeapInUseBytes();
    scan.ours = Settled(window_.ClickUntilNextStep(form.LeggiSRC));
    const std::int64_t rows = form.ListBoxSRC->Count();
    scan.rows = rows;
    Expect(rows == shape_.files - deletedSoFar_ - dueOrphans,
           "source list holds " + std::to_string(rows) + " rows");
    if (cycle == 1) {
      std::int64_t pathBytes = 0;
      for (int k = 0; k < rows; ++k) pathBytes += form.ListBoxSRC->Row(k).size();
      bytesPerRow_ =
          (bench::HeapInUseBytes() - heapBefore - pathBytes) / std::max<int64_t>(rows, 1);
      pathBytesPerRow_ = pathBytes / std::max<int64_t>(rows, 1);
    }
    lines_.push_back(scan);

    Line update{name + "update"};
    update.rows = rows;
    if (cycle == 1) {
      // The program's copies are on the disk when its pass ends; the peers' wait in memory. The
      // lines with "; sync" show the peer with its writes on the disk too.
      const bench::CopyTime cpTime =
          Settled(bench::TimedCopyThenSync("cp -a " + q + " " + bench::ShellQuoted(peerCp_)));
      roots_.Drop("cp");
      sync();
      const bench::CopyTime rsyncTime = Settled(
          bench::TimedCopyThenSync("rsync -a " + q + "/ " + bench::ShellQuoted(peerRsync_) + "/"));
      update.peer = "rsync -a";
      update.peerSeconds = rsyncTime.alone;
      update.ours = Settled(window_.ClickUntilNextStep(form.Confronta));
      update.step += " (first copy)";
      lines_.push_back(update);
      lines_.push_back({update.step, update.ours, "cp -a", cpTime.alone});
      lines_.push_back({update.step, update.ours, "cp -a; sync", cpTime.synced});
      lines_.push_back({update.step, update.ours, "rsync -a; sync", rsyncTime.synced});
    } else {
      update.peer = "rsync -a";
      update.peerSeconds =
          Settled(bench::TimedShell("rsync -a " + q + "/ " + bench::ShellQuoted(peerRsync_) + "/"));
      update.ours = Settled(window_.ClickUntilNextStep(form.Confronta));
      update.step += cycle == 2 ? " (nothing changed)" : " (1% touched)";
      lines_.push_back(update);
    }
    Expect(form.ListBoxCopiati->Count() == dueCopies,
           "copied " + std::to_string(form.ListBoxCopiati->Count()) + " files, due " +
               std::to_string(dueCopies));
    Expect(form.ListBoxError->Count() == 0, "the update pass failed for some files");
    Expect(form.ListBoxSRC->Count() == 0, "handled rows stayed in the source list");

    Line targetScan{name + "read target", Settled(window_.ClickUntilNextStep(form.LeggiTRG))};
    targetScan.rows = form.ListBoxTRG->Count();
    lines_.push_back(targetScan);
    Expect(targetScan.rows == rows + dueOrphans, "target list row count");

    Line orphans{name + "orphan search", {}, "rsync --delete -n"};
    orphans.rows = targetScan.rows;
    orphans.peerSeconds = Settled(bench::TimedShell("rsync -a --delete --dry-run " + q + "/ " +
                                                    bench::ShellQuoted(target_) + "/ > /dev/null"));
    orphans.ours = Settled(window_.ClickUntilNextStep(form.CercaOrfaniTRG));
    Expect(form.ListBoxDaCancellare->Count() == dueOrphans, "orphans found");
    lines_.push_back(orphans);

    Line deletion{name + "orphan deletion",
                  Settled(window_.ClickUntilNextStep(form.CancellaOrfaniTRG))};
    deletion.rows = dueOrphans;
    if (dueOrphans > 0) {
      // rsync -a kept the files deleted from the source in its copy: rm deletes the same files
      // there, as one command (xargs) over a list of their paths.
      const std::string list = scratch_ + "/orphans.list";
      {
        std::ofstream paths(list, std::ios::binary);
        for (const std::string& path : deletedPaths_) paths << peerRsync_ << '/' << path << '\0';
      }
      deletion.peer = "rm";
      deletion.peerSeconds =
          Settled(bench::TimedShell("xargs -0 rm -- < " + bench::ShellQuoted(list)));
    }
    if (cycle == 3) ratios_.deletion = deletion.Ratio();
    lines_.push_back(deletion);
    Expect(form.ListBoxDaCancellare->Count() == 0 && form.ListBoxError->Count() == 0,
           "some orphans were not deleted");
    deletedSoFar_ += dueOrphans;

    std::string difference;
    if (!bench::IsTrueCopy(source_, target_, difference)) {
      throw std::runtime_error("after cycle " + std::to_string(cycle) +
                               " the target is no true copy: " + difference);
    }
    if (cycle == 1) ratios_.scan = lines_[0].Ratio();
    if (cycle == 1) ratios_.copy = lines_[1].Ratio();
    if (cycle == 1) ratios_.copyCp = lines_[2].Ratio();
    if (cycle == 1) ratios_.copyDurable = lines_[3].Ratio();
    if (cycle == 1) ratios_.copyRsyncDurable = lines_[4].Ratio();
    if (cycle == 2) ratios_.nochange = update.Ratio();
    if (cycle == 3) ratios_.orphans = orphans.Ratio();
  }

  // The batch mode, a process of its own, runs the whole cycle into a fresh target and then once
  // more with nothing changed; rsync -a does the same into a fresh volume of its own. Where the
  // contenders share one file system instead, of two fresh trees written one after the other the
  // second pays for the first (3 to 5 s at 300,000 files, whichever side wrote it), so the first
  // copy is made in two turns, each into new directories, each side once writing first; its line
  // shows the mean of both turns. Nothing is removed between the turns: a copy made just after a
  // large removal pays for that instead.
  void BatchCycles() {
    const std::vector<bool> oursFirstTurns =
        roots_.OnVolumes() ? std::vector<bool>{true} : std::vector<bool>{false, true};
    const double share = 1.0 / static_cast<double>(oursFirstTurns.size());
    std::string batch;
    std::string rsync;
    std::string batchTarget;
    const auto checkTarget = [&](const std::string& run) {
      std::string difference;
      if (!bench::IsTrueCopy(source_, batchTarget + "/usr", difference)) {
        throw std::runtime_error(run + ": the target is no true copy: " + difference);
      }
    };
    Line firstCopy{"batch: whole cycle (first copy)", {}, "rsync -a"};
    Line durableFirstCopy{firstCopy.step, {}, "rsync -a; sync"};
    for (std::size_t turn = 0; turn < oursFirstTurns.size(); ++turn) {
      const std::string suffix = "-" + std::to_string(turn + 1);
      const std::string settings = scratch_ + "/batch-settings" + suffix;
      batchTarget = roots_.Root("batch" + suffix);
      MakeDirectory(settings);
      batch = bench::BatchCommand(settings, scratch_ + "/src", batchTarget);
      rsync = "rsync -a " + bench::ShellQuoted(source_) + "/ " +
              bench::ShellQuoted(roots_.Root("batch-rsync" + suffix) + "/usr") + "/";
      sync();
      double ours = 0;
      bench::CopyTime peer;
      if (oursFirstTurns[turn]) {
        ours = Settled(bench::TimedShell(batch));
        peer = Settled(bench::TimedCopyThenSync(rsync));
      } else {
        peer = Settled(bench::TimedCopyThenSync(rsync));
        ours = Settled(bench::TimedShell(batch));
      }
      checkTarget(firstCopy.step);
      firstCopy.ours.seconds += ours * share;
      firstCopy.peerSeconds += peer.alone * share;
      durableFirstCopy.peerSeconds += peer.synced * share;
      batchTurns_.push_back({ours, peer.alone, oursFirstTurns[turn]});
    }
    durableFirstCopy.ours = firstCopy.ours;
    lines_.push_back(firstCopy);
    lines_.push_back(durableFirstCopy);
    // Onto the last turn's copies.
    Line unchanged{
        "batch: whole cycle (unchanged)", {}, "rsync -a", Settled(bench::TimedShell(rsync))};
    unchanged.ours.seconds = Settled(bench::TimedShell(batch));
    checkTarget(unchanged.step);
    lines_.push_back(unchanged);
    ratios_.batchCopy = firstCopy.Ratio();
    ratios_.batchCopyRsyncDurable = durableFirstCopy.Ratio();
    ratios_.batchNochange = unchanged.Ratio();
  }

  void Print() const {
    std::printf("%-36s %9s %9s %9s  %-18s %9s %7s\n", "step", "ours [s]", "cpu [s]", "ui [us]",
                "peer", "peer [s]", "ratio");
    for (const Line& line : lines_) {
      std::printf("%-36s %9.3f %9.3f", line.step.c_str(), line.ours.seconds, line.ours.cpuSeconds);
      if (line.rows > 0) {
        std::printf(" %9.2f", line.ours.windowCpuSeconds * 1e6 / static_cast<double>(line.rows));
      } else {
        std::printf(" %9s", "-");
      }
      if (!line.peer.empty()) {
        std::printf("  %-18s %9.3f %7.2f", line.peer.c_str(), line.peerSeconds, line.Ratio());
      }
      std::printf("\n");
    }
    std::printf(
        "files %lld, %lld per directory, %lld bytes each\n", static_cast<long long>(shape_.files),
        static_cast<long long>(shape_.filesPerDirectory), static_cast<long long>(shape_.fileSize));
    std::printf("list memory: %lld bytes per row beyond the path's %lld bytes\n",
                static_cast<long long>(bytesPerRow_), static_cast<long long>(pathBytesPerRow_));
    std::printf("peak resident memory: %.1f MiB\n",
                static_cast<double>(bench::PeakResidentBytes()) / (1024.0 * 1024.0));
    std::printf("first copy against cp -a: %.2f, against cp -a; sync: %.2f\n", ratios_.copyCp,
                ratios_.copyDurable);
    if (roots_.OnVolumes()) {
      std::printf("fresh volumes: each contender's first copy onto an ext4 of its own (loop)\n");
    } else {
      std::printf("fresh volumes: none (%s); all copies share the file system of %s\n",
                  roots_.WhyNot().c_str(), scratch_.c_str());
      for (const BatchTurn& turn : batchTurns_) {
        std::printf("batch first copy, %s writing first: ours %.3f s, rsync %.3f s\n",
                    turn.oursFirst ? "ours" : "rsync -a", turn.ours, turn.peer);
      }
    }
    std::printf("load average before: %s, after: %s\n", loadBefore_.c_str(),
                bench::LoadAverages().c_str());
    if (versionDays_ > 0) {
      std::printf("versions on (VersioniGiorni=%d): %lld files in the versions folder\n",
                  versionDays_, static_cast<long long>(versionsHeld_));
    }
    if (copiesInFlight_ > 0) {
      std::printf("copies in flight onto the target (g.parallel): %d\n", copiesInFlight_);
    }
    const WindowAnswer answer = PrintWindowAnswer();
    double windowMostPerRow = 0;
    for (const Line& line : lines_) {
      if (line.rows == 0) continue;
      windowMostPerRow = std::max(
          windowMostPerRow, line.ours.windowCpuSeconds * 1e6 / static_cast<double>(line.rows));
    }
    std::printf(
        "bench: scan=%.2f copy=%.2f nochange=%.2f orphans=%.2f deletion=%.2f bytes_per_row=%lld "
        "batch_copy=%.2f batch_nochange=%.2f ui_us_per_row=%.2f ui_wait_ms=%lld "
        "ui_slow_waits=%d copy_rsync_sync=%.2f batch_copy_rsync_sync=%.2f fresh_volumes=%d\n",
        ratios_.scan, ratios_.copy, ratios_.nochange, ratios_.orphans, ratios_.deletion,
        static_cast<long long>(bytesPerRow_), ratios_.batchCopy, ratios_.batchNochange,
        windowMostPerRow, static_cast<long long>(answer.longestWaitMs), answer.slowWaits,
        ratios_.copyRsyncDurable, ratios_.batchCopyRsyncDurable, roots_.OnVolumes() ? 1 : 0);
    std::fflush(stdout);
  }

  struct WindowAnswer {
    std::int64_t longestWaitMs = 0;  // over every step of the window
    int slowWaits = 0;               // of 100 ms or more, all steps together
  };

  // How the window answered during each of its steps, one line a step (the first copy's three
  // lines of the table are one step), and over them all.
  WindowAnswer PrintWindowAnswer() const {
    std::printf("%-36s %9s %9s %9s\n", "window's event loop (5 ms probe)", "turns", "most [ms]",
                ">=100 ms");
    WindowAnswer all;
    for (std::size_t at = 0; at < lines_.size(); ++at) {
      const bench::StepTime& step = lines_[at].ours;
      if (!step.byWindow) continue;
      if (at > 0 && lines_[at - 1].step == lines_[at].step) continue;
      std::printf("%-36s %9d %9lld %9d\n", lines_[at].step.c_str(), step.loopTurns,
                  static_cast<long long>(step.longestWaitMs), step.slowWaits);
      all.longestWaitMs = std::max(all.longestWaitMs, step.longestWaitMs);
      all.slowWaits += step.slowWaits;
    }
    return all;
  }

  // One turn of the batch's first copy: the seconds of each side.
  struct BatchTurn {
    double ours = 0;
    double peer = 0;
    bool oursFirst = false;
  };

  struct Ratios {
    double scan = 0, copy = 0, copyCp = 0, copyDurable = 0, copyRsyncDurable = 0, nochange = 0;
    double orphans = 0, deletion = 0;
    double batchCopy = 0, batchCopyRsyncDurable = 0, batchNochange = 0;
  };

  const bench::TreeShape shape_;
  const std::string loadBefore_ = bench::LoadAverages();
  bench::ContenderRoots roots_;
  const std::string source_;
  const std::string targetRoot_;  // the window's target drive g:
  const std::string target_;
  const std::string peerCp_;
  const std::string peerRsync_;
  const std::string scratch_;
  const int versionDays_;
  const int copiesInFlight_;  // set onto the target drive; 0: not set
  bench::WindowDriver window_;
  std::vector<Line> lines_;
  std::int64_t deletedSoFar_ = 0;
  std::vector<std::string> deletedPaths_;  // under the source's root, deleted before cycle 3
  std::int64_t bytesPerRow_ = 0;
  std::int64_t pathBytesPerRow_ = 0;
  std::int64_t versionsHeld_ = 0;  // files in the versions folder after cycle 3
  Ratios ratios_;
  std::vector<BatchTurn> batchTurns_;  // of the batch's first copy
};

// The source read alone, with ten exclusion rules and without: each window has a settings file
// of its own.
void CompareScansWithRules(const Options& options, const std::string& scratch) {
  MakeDirectory(scratch + "/ruled");
  MakeDirectory(scratch + "/dst");  // the target drive's root, which a source read never opens
  bench::WindowDriver plain(Drives(scratch, scratch + "/dst"), scratch + "/TROVASCO32.INI",
                            options.programDirectory);
  bench::WindowDriver ruled(Drives(scratch, scratch + "/dst"), scratch + "/ruled/TROVASCO32.INI",
                            options.programDirectory, bench::kTenRules);
  const bench::ScanRuleFigures figures =
      bench::CompareScans(plain, ruled, options.scanRulesRounds, options.shape.files);
  std::printf("read source, median of %d: without rules %.3f s, with ten rules %.3f s\n",
              options.scanRulesRounds, figures.plainSeconds, figures.ruledSeconds);
  std::printf("bench: scan_rules=%.3f\n", figures.ruledSeconds / figures.plainSeconds);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  platform::RaiseOpenFileLimit();  // as the program does at start-up
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Trovasco32"));
  const std::string scratch = bench::MakeScratchDirectory();
  int status = 0;
  try {
    std::fprintf(stderr, "building %lld files in %s\n", static_cast<long long>(options.shape.files),
                 scratch.c_str());
    if (options.targetFs) {
      bench::CompareOntoVolumes(*options.targetFs, options.shape, scratch);
    } else if (options.scanRulesRounds > 0) {
      Benchmark::Prepare(scratch, options.shape);
      CompareScansWithRules(options, scratch);
    } else {
      Benchmark::Prepare(scratch, options.shape);
      Benchmark(options, scratch).Run();
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench: FAILED: %s\n", error.what());
    status = 1;
  }
  bench::RemoveTree(scratch);
  return status;
}
