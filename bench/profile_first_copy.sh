#!/usr/bin/env bash
# Profiles the batch mode's first copy of a generated tree on the local disk with perf, to
# compare two tree sizes: where the processor time goes, and where the wall time waits. Run by
# hand; needs perf and the right to trace the program (root, or perf_event_paranoid allowing it).
#   bench/profile_first_copy.sh PROGRAM FILES OUTPUT_DIR
# Writes into OUTPUT_DIR, for FILES: time-FILES.txt (wall and processor seconds of the sampled
# run), perf-FILES.data with flat-FILES.txt (own processor time per function) and
# calls-FILES.txt (processor time below each kernel function, system calls included: in a
# virtual machine the kernel's own samples gather where interrupts are enabled again), and, from
# a second first copy into a fresh target, syscalls-FILES.txt (each thread's time in each system
# call, waits included).
set -euo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 PROGRAM FILES OUTPUT_DIR" >&2
  exit 2
fi
program=$(realpath "$1")
files=$2
out=$(realpath "$3")
per_dir=500
mkdir -p "$out"
scratch=$(mktemp -d "${TMPDIR:-/tmp}/trovasco-profile-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/src/usr" "$scratch/dst" "$scratch/cfg" "$scratch/run"
chmod 700 "$scratch/run"

# The benchmark's tree shape: 500 files of 1,024 bytes per directory, one old time stamp.
for ((first = 0; first < files; first += per_dir)); do
  count=$((files - first < per_dir ? files - first : per_dir))
  dir=$(printf '%s/src/usr/d%04d' "$scratch" $((first / per_dir)))
  mkdir "$dir"
  head -c $((count * 1024)) /dev/urandom |
    split -b 1024 -a 6 -d --numeric-suffixes="$first" --additional-suffix=.dat - "$dir/f"
done
find "$scratch/src/usr" -exec touch -h -d @1700000000 {} +
# The first read of each file updates its access time (relatime: older than a day), which the
# sampled run would otherwise pay alone; the peers in the bench read the tree before the program.
find "$scratch/src/usr" -type f -exec cat {} + > /dev/null
cat > "$scratch/cfg/TROVASCO32.INI" <<INI
[Drives]
d=$scratch/src
g=$scratch/dst
[Defaults]
SrcPath=d:\\usr\\
TrgDrive=g
INI
sync

XDG_CONFIG_HOME="$scratch/cfg" XDG_RUNTIME_DIR="$scratch/run" /usr/bin/time \
  -f "wall %e s, user %U s, system %S s" -o "$out/time-$files.txt" \
  perf record -q -F 999 -g -o "$out/perf-$files.data" -- "$program" --batch --quiet
perf report -i "$out/perf-$files.data" --no-children --sort dso,sym --stdio -g none \
  --percent-limit 0.3 > "$out/flat-$files.txt" 2>/dev/null
perf report -i "$out/perf-$files.data" --children --sort sym --stdio -g none \
  --percent-limit 0.5 > "$out/calls-$files.txt" 2>/dev/null

rm -rf "$scratch/dst/usr"
sync
XDG_CONFIG_HOME="$scratch/cfg" XDG_RUNTIME_DIR="$scratch/run" \
  perf trace -s -o "$out/syscalls-$files.txt" -- "$program" --batch --quiet
cat "$out/time-$files.txt"
