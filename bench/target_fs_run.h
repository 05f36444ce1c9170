#pragma once
// The batch mode onto a fresh volume of one kind (exFAT, NTFS or ext4 on a loop device) against
// `cp -a; sync` and `rsync -rt; sync`, each onto a fresh volume of the same kind, in one run: the
// first copy, then nothing changed against `rsync -rt` onto its own copy. Single-threaded.
#include <string>

#include "bench_tree.h"
#include "fresh_volume.h"

namespace bench {

// Builds the tree under scratch/src/usr, measures, and prints the table and its `target_fs:`
// line; throws when a volume cannot be made, a peer fails or the program's target is no true
// copy (sizes, and times to the precision the file system keeps).
void CompareOntoVolumes(VolumeKind kind, const TreeShape& shape, const std::string& scratch);

}  // namespace bench
