/*
 * Measures a first copy and an unchanged second pass of the batch command against cp and rsync,
 * with a separate volume for each contender. The tree and the volumes are made first and synced,
 * then the timed steps run one after another, each settled before the next. The target is compared
 * with the source after each batch pass, so figures are printed only for copies that proved true.
 * The second passes depend on the first ones having filled the same volumes.
 */
#include "target_fs_run.h"

#include <sys/stat.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "batch_command.h"
#include "machine_load.h"
#include "peers.h"

namespace bench {
namespace {

// Makes one level only: the parent must exist, and a directory that is already there counts as a
// failure.
void MakeDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0755) != 0) throw std::runtime_error("mkdir " + path);
}

void ExpectTrueCopy(const std::string& original, const std::string& copy, VolumeKind kind,
                    const std::string& step) {
  std::string difference;
  // The precision depends on the kind of volume, so a time that the file system had to round is
  // not taken for a difference.
  if (!IsTrueCopy(original, copy, difference, TimePrecisionNanoseconds(kind))) {
    throw std::runtime_error(step + ": the target is no true copy: " + difference);
  }
}

}  // namespace

void CompareOntoVolumes(VolumeKind kind, const TreeShape& shape, const std::string& scratch) {
  const std::string loadBefore = LoadAverages();
  const std::string source = scratch + "/src/usr";
  MakeDirectory(scratch + "/src");
  BuildTree(source, shape);
  ContenderRoots roots(kind, scratch + "/volumes", shape, false);
  const std::string q = ShellQuoted(source);
  const std::string cpRoot = roots.Root("cp");
  const std::string rsyncRoot = roots.Root("rsync");
  const std::string batchRoot = roots.Root("batch");
  MakeDirectory(scratch + "/batch");
  const std::string batch = BatchCommand(scratch + "/batch", scratch + "/src", batchRoot);
  // The slash after the source makes rsync copy what is in usr rather than usr itself, which would
  // end up as usr/usr. The same command serves both passes, so the second one meets its own
  // finished copy.
  const std::string rsync = "rsync -rt " + q + "/ " + ShellQuoted(rsyncRoot + "/usr") + "/";
  sync();

  const CopyTime cp = Settled(TimedCopyThenSync("cp -a " + q + " " + ShellQuoted(cpRoot + "/usr")));
  // cp has no second pass, so its volume can go now; those of rsync and the batch command are
  // needed again.
  roots.Drop("cp");
  const CopyTime rsyncFirst = Settled(TimedCopyThenSync(rsync));
  const double first = Settled(TimedShell(batch));
  ExpectTrueCopy(source, batchRoot + "/usr", kind, "first copy");
  const double rsyncAgain = Settled(TimedShell(rsync));
  const double again = Settled(TimedShell(batch));
  ExpectTrueCopy(source, batchRoot + "/usr", kind, "nothing changed");

  const std::string copy = "batch: first copy";
  // The order matters: the summary line below picks the ratios by position. A first copy of 12 s
  // against 10 s for the peer gives 1.20, so a figure above 1 means the batch command was slower.
  const std::vector<PeerLine> lines = {{copy, first, "cp -a", cp.alone},
                                       {copy, first, "cp -a; sync", cp.synced},
                                       {copy, first, "rsync -rt", rsyncFirst.alone},
                                       {copy, first, "rsync -rt; sync", rsyncFirst.synced},
                                       {"batch: nothing changed", again, "rsync -rt", rsyncAgain}};
  PrintPeerLines(lines);
  std::printf("files %lld, %lld per directory, %lld bytes each, onto fresh %s volumes\n",
              static_cast<long long>(shape.files), static_cast<long long>(shape.filesPerDirectory),
              static_cast<long long>(shape.fileSize), VolumeKindName(kind));
  std::printf("load average before: %s, after: %s\n", loadBefore.c_str(), LoadAverages().c_str());
  std::printf(
      "target_fs: kind=%s copy_cp=%.2f copy_cp_sync=%.2f copy_rsync=%.2f "
      "copy_rsync_sync=%.2f nochange_rsync=%.2f\n",
      VolumeKindName(kind), lines[0].Ratio(), lines[1].Ratio(), lines[2].Ratio(), lines[3].Ratio(),
      lines[4].Ratio());
  std::fflush(stdout);
}

}  // namespace bench
