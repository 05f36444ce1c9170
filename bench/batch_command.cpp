/*
 * Prepares private settings and runtime directories for a benchmark run and returns the shell
 * command that starts the program with them.
 */
#include "batch_command.h"

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

#include "peers.h"

namespace bench {

std::string BatchCommand(const std::string& directory, const std::string& sourceRoot,
                         const std::string& targetRoot, const std::string& targetType,
                         int copiesInFlight) {
  const std::string settings = directory + "/batch-cfg";
  const std::string runtime = directory + "/batch-run";
  for (const std::string& made : {settings, runtime}) {
    // An existing directory is an error too, so each call needs a directory not used for this
    // before.
    if (mkdir(made.c_str(), 0700) != 0) throw std::runtime_error("mkdir " + made);
  }
  {
    std::ofstream file(settings + "/TROVASCO32.INI");
    file << "[Drives]\nd=" << sourceRoot << "\ng=" << targetRoot << "\n";
    // The optional g. lines must come before [Defaults] to stay in the [Drives] section.
    if (!targetType.empty()) file << "g.type=" << targetType << "\n";
    if (copiesInFlight > 0) file << "g.parallel=" << copiesInFlight << "\n";
    file << "[Defaults]\nSrcPath=d:\\usr\\\nTrgDrive=g\n";
    // Flushing here brings out a failed open or write before the command is handed back.
    if (!file.flush()) throw std::runtime_error("cannot write the batch mode's settings");
  }
  return "XDG_CONFIG_HOME=" + ShellQuoted(settings) + " XDG_RUNTIME_DIR=" + ShellQuoted(runtime) +
         " " + ShellQuoted(TROVASCO_PROGRAM) + " --batch --quiet";
}

}  // namespace bench
