// The benchmark onto a network drive: an sshfs mount of a directory on this machine, reached
// through a delay line, as the program's target drive (type network), against cp -a and
// rsync -a onto the same mount and rsync -a over ssh through the same delay line. Needs sshd
// and sshfs and the right to mount; see README.md in the directory above.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "../batch_command.h"
#include "../bench_tree.h"
#include "../machine_load.h"
#include "../peers.h"
#include "delay_line.h"
#include "loopback_ssh.h"
#include "sshfs_mount.h"

namespace {

struct Options {
  bench::TreeShape shape{1'000, 500, 1'024, 100};
  std::chrono::microseconds delay{500};
  int copiesInFlight = 0;  // 0: the program's own choice for a network drive
};

[[noreturn]] void Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--files N] [--per-dir N] [--size BYTES] [--delay-us N] [--parallel N]\n"
               "  defaults: 1000 files, 500 per directory, 1024 bytes each, 500 us each way,\n"
               "  the program's own copies in flight onto a network drive\n",
               program);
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
    if (*value == '\0' || *end != '\0' || number < 0) Usage(argv[0]);
    if (name == "--files" && number > 0) {
      options.shape.files = number;
    } else if (name == "--per-dir" && number > 0) {
      options.shape.filesPerDirectory = number;
    } else if (name == "--size") {
      options.shape.fileSize = number;
    } else if (name == "--delay-us") {
      options.delay = std::chrono::microseconds(number);
    } else if (name == "--parallel" && number > 0) {
      options.copiesInFlight = static_cast<int>(number);
    } else {
      Usage(argv[0]);
    }
  }
  return options;
}

void MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0) throw std::runtime_error("mkdir " + path);
}

using bench::Settled;

void ExpectTrueCopy(const std::string& original, const std::string& copy, const std::string& step) {
  std::string difference;
  if (!bench::IsTrueCopy(original, copy, difference)) {
    throw std::runtime_error(step + ": the target is no true copy: " + difference);
  }
}

// A look at the mount's root, in milliseconds: a round trip to the far side, as the caches are
// off.
double LookMilliseconds(const std::string& mount) {
  constexpr int kLooks = 200;
  const auto start = std::chrono::steady_clock::now();
  for (int look = 0; look < kLooks; ++look) {
    struct stat info {};
    if (stat(mount.c_str(), &info) != 0) throw std::runtime_error("cannot look at " + mount);
  }
  const std::chrono::duration<double, std::milli> elapsed =
      std::chrono::steady_clock::now() - start;
  return elapsed.count() / kLooks;
}

struct Figures {
  std::vector<bench::PeerLine> lines;
  double lookMilliseconds = 0;
  double sessionSeconds = 0;  // an ssh session that runs true at the far end
};

// Every timed step, in one run. The far directory is the mount's on this machine; the checks
// read it there, not through the mount.
Figures Measure(const std::string& scratch, const std::string& sshSettings, int copiesInFlight) {
  const std::string source = scratch + "/src/usr";
  const std::string mount = scratch + "/mnt";
  const std::string far = scratch + "/far";
  const std::string q = bench::ShellQuoted(source);
  const std::string sshCommand = "ssh -F " + sshSettings;
  const std::string overSsh = "rsync -a -e " + bench::ShellQuoted(sshCommand) + " " + q + "/ " +
                              bench::LoopbackSsh::kHost + ":" +
                              bench::ShellQuoted(far + "/peer-ssh") + "/";
  const std::string ontoMount = "rsync -a " + q + "/ " + bench::ShellQuoted(mount + "/peer-rsync/");
  const std::string batch =
      bench::BatchCommand(scratch, scratch + "/src", mount, "network", copiesInFlight);

  Figures figures;
  figures.lookMilliseconds = LookMilliseconds(mount);
  figures.sessionSeconds =
      bench::TimedShell(sshCommand + " " + bench::LoopbackSsh::kHost + " true");
  const double cp =
      Settled(bench::TimedShell("cp -a " + q + " " + bench::ShellQuoted(mount + "/peer-cp")));
  const double rsync = Settled(bench::TimedShell(ontoMount));
  const double ssh = Settled(bench::TimedShell(overSsh));
  const double first = Settled(bench::TimedShell(batch));
  ExpectTrueCopy(source, far + "/usr", "first copy");
  const double rsyncAgain = Settled(bench::TimedShell(ontoMount));
  const double sshAgain = Settled(bench::TimedShell(overSsh));
  const double again = Settled(bench::TimedShell(batch));
  ExpectTrueCopy(source, far + "/usr", "nothing changed");

  const std::string copy = "batch: first copy";
  const std::string unchanged = "batch: nothing changed";
  figures.lines = {{copy, first, "cp -a (mount)", cp},
                   {copy, first, "rsync -a (mount)", rsync},
                   {copy, first, "rsync -a (ssh)", ssh},
                   {unchanged, again, "rsync -a (mount)", rsyncAgain},
                   {unchanged, again, "rsync -a (ssh)", sshAgain}};
  return figures;
}

void Print(const Figures& figures, const Options& options, const std::string& loadBefore,
           const std::string& loadAfter) {
  const std::vector<bench::PeerLine>& lines = figures.lines;
  bench::PrintPeerLines(lines);
  std::printf("files %lld, %lld per directory, %lld bytes each; delay %lld us each way\n",
              static_cast<long long>(options.shape.files),
              static_cast<long long>(options.shape.filesPerDirectory),
              static_cast<long long>(options.shape.fileSize),
              static_cast<long long>(options.delay.count()));
  if (options.copiesInFlight > 0) std::printf("copies in flight: %d\n", options.copiesInFlight);
  std::printf("one look at the mount: %.2f ms; an ssh session running true: %.3f s\n",
              figures.lookMilliseconds, figures.sessionSeconds);
  std::printf("load average before: %s, after: %s\n", loadBefore.c_str(), loadAfter.c_str());
  std::printf(
      "network: copy_cp=%.2f copy_rsync=%.2f copy_ssh=%.2f nochange_rsync=%.2f "
      "nochange_ssh=%.2f\n",
      lines[0].Ratio(), lines[1].Ratio(), lines[2].Ratio(), lines[3].Ratio(), lines[4].Ratio());
  std::fflush(stdout);
}

// True when nothing is mounted at path: it is missing or on its parent's file system. False
// also when it cannot be looked at (a mount whose server died).
bool NothingMountedAt(const std::string& path, const std::string& parent) {
  struct stat self {};
  struct stat above {};
  if (stat(path.c_str(), &self) != 0) return errno == ENOENT;
  return stat(parent.c_str(), &above) == 0 && self.st_dev == above.st_dev;
}

void Run(const Options& options, const std::string& scratch) {
  const std::string loadBefore = bench::LoadAverages();
  for (const char* dir : {"/src", "/far", "/mnt", "/ssh"}) MakeDirectory(scratch + dir);
  bench::BuildTree(scratch + "/src/usr", options.shape);
  sync();
  // Key material of this run only, removed with the scratch directory.
  const bench::LoopbackSsh ssh(scratch + "/ssh");
  const bench::DelayLine line(ssh.Port(), options.delay);
  const std::string settings = ssh.ClientSettings(line.Port());
  const bench::SshfsMount mount(settings, bench::LoopbackSsh::kHost, scratch + "/far",
                                scratch + "/mnt");
  const Figures figures = Measure(scratch, settings, options.copiesInFlight);
  Print(figures, options, loadBefore, bench::LoadAverages());
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  const std::string scratch = bench::MakeScratchDirectory();
  int status = 0;
  try {
    std::fprintf(stderr, "building %lld files in %s\n", static_cast<long long>(options.shape.files),
                 scratch.c_str());
    Run(options, scratch);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench: FAILED: %s\n", error.what());
    status = 1;
  }
  // Removing the tree through a mount left behind would delete the far side's files one round
  // trip at a time, or fail half-way.
  if (NothingMountedAt(scratch + "/mnt", scratch)) {
    bench::RemoveTree(scratch);
  } else {
    std::fprintf(stderr, "bench: %s/mnt is still mounted; left %s in place\n", scratch.c_str(),
                 scratch.c_str());
  }
  return status;
}
