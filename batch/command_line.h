#pragma once
// The program's command line: the options of a batch run, --help and --version.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runs/run_record.h"

namespace batch {

// The brake on deletions: how many orphans one run may delete at most, as a count or as a share
// of the rows in the target list.
struct DeletionLimit {
  int value = 50;
  bool percent = true;

  bool Off() const { return percent && value >= 100; }
  // Whether deleting `deleting` files of a target list of targetRows rows stays within it.
  bool Allows(long long deleting, long long targetRows) const {
    return Off() || (percent ? deleting * 100 <= value * targetRows : deleting <= value);
  }
  std::string Text() const { return std::to_string(value) + (percent ? "%" : ""); }
};

struct Options {
  enum class Action { Batch, BatchStatus, ListDrives, Help, Version };
  Action action = Action::Batch;
  std::optional<std::string> source;      // --source PATH
  std::optional<std::string> target;      // --target LETTER
  bool deleteOrphans = false;             // --delete-orphans
  std::optional<std::string> listsDir;    // --lists DIR
  bool quiet = false;                     // --quiet
  std::optional<int> versionDays;         // --versions DAYS
  DeletionLimit maxDelete;                // --max-delete N or P%
  int maxAgeDays = platform::kStaleDays;  // --max-age DAYS, of --batch-status
  std::vector<std::string> excludes;      // --exclude RULE, each one
  bool noExcludes = false;                // --no-excludes: not the settings file's rules
};

// A command line that cannot be read as written (an unknown option, an operand, a value out of
// its form): the run ends before anything is touched, and the error output points to --help.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A well-formed run that the settings, the disks or another run leave nothing sound to do (a key
// missing, a disk not plugged in, the target busy): it ends as a usage error does, before
// anything is touched, but --help would not help.
class RunRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Whether the arguments (after the program's name) are meant for the command line rather than
// the window: the window opens with none, or with the toolkit's own options only.
bool IsCommandLineCall(const std::vector<std::string>& arguments);

// --help (-h) and --version (-V) win over everything else; a batch run needs --batch, a look at
// the last runs --batch-status (with --max-age only), the drive letters --list-drives (alone).
// Options with a value take it as the next argument or after "="; the program takes no operand,
// also none after "--". The last of --notify and --no-notify goes into notify, read to the line's
// end even when an earlier argument is a mistake. Throws UsageError for the first mistake.
Options ParseCommandLine(const std::vector<std::string>& arguments, std::optional<bool>& notify);

// The command line read once, mistakes and all, for the run and for its end.
struct CommandLine {
  Options options;
  std::optional<bool> notify;          // --notify or --no-notify, the last one given
  std::optional<std::string> mistake;  // the first usage error: the run starts nothing

  // Whether a batch run that fails shows a desktop notice: as notify says, else when the standard
  // output is no terminal (a scheduler's run). A command line that cannot be parsed is told of too.
  bool WantsNotice(bool outputIsTerminal) const;
};
CommandLine ReadCommandLine(const std::vector<std::string>& arguments);

// Whether the arguments ask for a batch run (--batch among them), well formed or not.
bool AsksForBatchRun(const std::vector<std::string>& arguments);

std::string HelpText();
std::string VersionText();

}  // namespace batch
