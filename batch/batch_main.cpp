#include "batch/batch_main.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "batch/batch_cycle.h"
#include "batch/batch_status.h"
#include "batch/command_line.h"
#include "batch/cycle_inputs.h"
#include "batch/drive_list.h"
#include "batch/output_text.h"
#include "batch/progress_report.h"
#include "batch/run_end.h"
#include "batch/run_lists.h"
#include "batch/stop_requests.h"
#include "batch/terminal.h"
#include "batch/versioned_files.h"
#include "engine/exclusion/stored_exclusions.h"
#include "engine/host/loop_free_job_host.h"
#include "engine/jobs/target_check.h"
#include "platform/drives/drive_table.h"
#include "platform/runs/state_directory.h"
#include "platform/runs/target_lock.h"
#include "platform/settings/cycle_settings.h"
#include "platform/settings/exclusion_settings.h"
#include "platform/settings/profile_file.h"
#include "platform/settings/unusable_settings.h"
#include "platform/system/open_file_limit.h"

namespace batch {

namespace {

// A scheduled run on the built-in source and target (d:\usr\ onto g) would mirror what nobody
// chose: the settings file (or the command line) must name both.
void RequireStoredChoices(const Options& options, const platform::CycleChoices& stored,
                          const std::string& settingsFile, const platform::ProfileText& settings) {
  std::vector<std::string> missing;
  if (!options.source && !stored.srcPathStored) missing.push_back("SrcPath (o --source)");
  if (!options.target && !stored.trgDriveStored) missing.push_back("TrgDrive (o --target)");
  if (missing.empty()) return;
  std::string keys = missing.front();
  if (missing.size() > 1) keys += " e " + missing.back();
  throw RunRefusal("manca " + keys + " nella sezione [" + platform::kSettingsSection + "] di " +
                   settingsFile + (settings.Missing() ? " (il file non esiste)" : "") +
                   ": nessun ciclo sui valori predefiniti");
}

// With exclusion rules it tells the entries left out; with versions on, how many files the run
// put into its versions folder; the symbolic links that the target could not hold, when any;
// onto another disk than last time, which one.
std::string Summary(const CycleCounts& counts, const std::vector<std::string>* versioned,
                    const std::string& otherVolume) {
  return "Riepilogo: " + std::to_string(counts.read) + " file letti, " +
         std::to_string(counts.copied) + " copiati, " + std::to_string(counts.failed) +
         " errori, " + std::to_string(counts.orphans) + " orfani trovati, " +
         std::to_string(counts.deleted) + " cancellati, " + std::to_string(counts.keptByGuard) +
         " lasciati" +
         (counts.excluded >= 0 ? ", " + std::to_string(counts.excluded) + " esclusi" : "") +
         (counts.linksNotHeld > 0 ? ", " + std::to_string(counts.linksNotHeld) +
                                        " collegamenti simbolici che il disco non può contenere"
                                  : std::string()) +
         (versioned ? ", " + std::to_string(versioned->size()) + " in versioni" : std::string()) +
         (otherVolume.empty() ? "" : ", " + otherVolume);
}

// The rules of the command line added to those of the settings file; a rule given now that cannot
// be used is a usage error.
engine::ExclusionRules WithGivenExclusions(const Options& options, engine::ExclusionRules rules) {
  std::string reason;
  for (const std::string& rule : options.excludes) {
    if (!rules.Add(rule, reason)) throw UsageError("--exclude " + rule + ": " + reason);
  }
  return rules;
}

int RunBatch(const Options& options, RunEnd& end) {
  // Made before any thread, so that every thread holds the requests back for the watcher; the
  // watcher goes before the host it stops. A stop, not a close: the jobs' hand-overs still run,
  // so that the lists, the summary and the record tell what was done up to the stop.
  engine::LoopFreeJobHost host;
  StopRequests stop;
  stop.Watch([&host] { host.RequestStop(); });
  platform::RaiseOpenFileLimit();

  // Everything the run needs is checked before anything is touched. The settings are only read.
  const std::string settingsFile = platform::ConfigurationFilePath(platform::kSettingsFileName);
  // One read of the file serves the drives, the choices and the exclusion rules.
  const platform::ProfileText settings = platform::ProfileFile(settingsFile).Read();
  const platform::CycleChoices stored = platform::ReadCycleChoices(settings);
  // The lines of the file that cannot be used are told first, also when the run cannot start
  // (perhaps because of them); the stored rules (unless the run drops them) are among them.
  std::vector<platform::UnusableLine> unusable = platform::UnusableSettingsLines(settings);
  engine::ExclusionRules storedRules;
  if (!options.noExcludes) storedRules = engine::LoadExclusionRules(settings, unusable);
  ProgressReport report(ProgressReport::ModeFor(stdout, options.quiet), stdout, stderr);
  for (const platform::UnusableLine& line : unusable)
    report.Error(platform::UnusableLineNote(line));
  const platform::DriveTable drives = platform::DriveTable::FromSystem(settings);
  // A built-in default names no drive of the user's: its record would tell of a run never asked.
  if (options.source || stored.srcPathStored) end.source = options.source.value_or(stored.srcPath);
  if (options.target || stored.trgDriveStored) {
    end.NoteTarget(options.target.value_or(stored.trgDrive));
  }
  if (options.listsDir) end.listsDirectory = *options.listsDir;
  RequireStoredChoices(options, stored, settingsFile, settings);
  CycleChoice choice;
  choice.editSrc = SourceText(drives, options.source.value_or(stored.srcPath));
  choice.editTrg = TargetText(drives, options.target.value_or(stored.trgDrive));
  choice.cancellaSeCopiati = stored.cancellaSeCopiati;
  choice.deleteOrphans = options.deleteOrphans;
  choice.exclusions = WithGivenExclusions(options, std::move(storedRules));
  choice.versionDays = options.versionDays.value_or(stored.versioniGiorni);
  choice.maxDelete = options.maxDelete;
  const engine::TargetCheck target =
      engine::CheckTarget(drives, platform::StateDirectoryPath(), choice.editSrc, choice.editTrg);
  end.volume = target.volume;
  if (!target.refusal.empty()) throw RunRefusal(target.refusal);
  choice.targetWasMounted = target.wasMounted;
  if (options.listsDir) MakeListsDirectory(*options.listsDir);
  std::string lockFailure;
  const std::unique_ptr<platform::TargetLock> lock =
      platform::TargetLock::TryTake(drives.Find(choice.editTrg[0])->root, lockFailure);
  if (!lock) throw RunRefusal(choice.editTrg + ": " + lockFailure);

  const std::time_t started = std::time(nullptr);
  report.Line("Sorgente " + choice.editSrc + ", destinazione " + choice.editTrg + ":");
  BatchCycle cycle(drives, host, report);
  const bool completed = cycle.Run(choice);
  end.source = choice.editSrc;
  end.counts = cycle.Counts();
  if (cycle.Counts().braked) {
    end.failure =
        "cancellazione degli orfani fermata dal limite --max-delete " + choice.maxDelete.Text();
  } else if (!report.FirstWarning().empty()) {
    end.failure = report.FirstWarning();
  }
  // What went into the versions folder is read back from it: every file there was moved by this
  // run, whichever step moved it.
  std::optional<std::vector<std::string>> versioned;
  if (cycle.Versions().On()) {
    versioned = VersionedFiles(drives, choice.editTrg[0], cycle.Versions().runFolder);
  }

  bool listsWritten = true;
  if (options.listsDir) {
    for (const std::string& failure :
         WriteRunLists(*options.listsDir, started,
                       RunLists{cycle.Copied(), cycle.ErrorRows(), cycle.Orphans(),
                                versioned ? &*versioned : nullptr})) {
      report.Error("lista non scritta: " + failure);
      listsWritten = false;
    }
  }
  report.Line(Summary(cycle.Counts(), versioned ? &*versioned : nullptr, target.otherVolume));
  if (stop.Requested()) {
    report.Error("Interrotto: il ciclo si è fermato al file in corso.");
    return kStopped;
  }
  const bool clean = completed && cycle.ErrorRows().empty() && listsWritten &&
                     !cycle.Counts().braked && report.FirstWarning().empty();
  return clean ? kAllDone : kSomeRowsFailed;
}

// The drive letters as a run sees them: the settings file's [Drives], then the mounted volumes.
int ListDrives() {
  const std::string settingsFile = platform::ConfigurationFilePath(platform::kSettingsFileName);
  const platform::ProfileText settings = platform::ProfileFile(settingsFile).Read();
  Write(stdout, DriveListText(platform::DriveTable::FromSystem(settings)));
  return kAllDone;
}

int RunCommandLine(const CommandLine& line, RunEnd& end) {
  try {
    if (line.mistake) throw UsageError(*line.mistake);
    const Options& options = line.options;
    switch (options.action) {
      case Options::Action::Help:
        Write(stdout, HelpText());
        return kAllDone;
      case Options::Action::Version:
        Write(stdout, VersionText());
        return kAllDone;
      case Options::Action::ListDrives:
        return ListDrives();
      case Options::Action::BatchStatus:
        return PrintBatchStatus(platform::StateDirectoryPath(), std::time(nullptr),
                                options.maxAgeDays, stdout);
      case Options::Action::Batch:
        return RunBatch(options, end);
    }
  } catch (const UsageError& error) {
    end.failure = error.what();
    Write(stderr, std::string("trovasco32: ") + error.what() + "\nProva 'trovasco32 --help'.\n");
    return kUsageError;
  } catch (const RunRefusal& refusal) {
    end.failure = refusal.what();
    Write(stderr, std::string("trovasco32: ") + refusal.what() + "\n");
    return kUsageError;
  } catch (const std::exception& error) {
    end.failure = error.what();
    Write(stderr, std::string("trovasco32: ") + error.what() + "\n");
    return kSomeRowsFailed;
  }
  return kUsageError;
}

}  // namespace

int CommandLineMain(const std::vector<std::string>& arguments) {
  RunEnd end;
  end.started = std::time(nullptr);
  const CommandLine line = ReadCommandLine(arguments);
  const int status = RunCommandLine(line, end);
  if (AsksForBatchRun(arguments))
    FinishRun(end, status, line.WantsNotice(IsTerminal(stdout)), stderr);
  return status;
}

}  // namespace batch
