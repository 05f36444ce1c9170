#!/usr/bin/env bash
# The program as a desktop starts it: installed into a temporary prefix, started through its
# link in bin/ under the offscreen platform, it must still run after a few seconds, write nothing
# to its error output, and end through its window's close on SIGTERM, settings saved. The same
# run from the build tree must pass, and a run from an install that lacks a step picture must
# fail with the program's message, so a missing picture cannot pass unseen.
#
#   installed_program.sh <cmake> <build directory>
set -euo pipefail
cmake_command=$1
build=$(realpath "$2")
work=$(realpath "$(mktemp -d)")
pid=
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The installed files: the program with its pictures and instructions in a directory of its own,
# a relative link to it in bin/, the menu entry and the icon where desktops look for them.
check_layout() {
  local prefix=$1
  [ -L "$prefix/bin/trovasco32" ] || fail "bin/trovasco32 is not a symbolic link"
  local link
  link=$(readlink "$prefix/bin/trovasco32")
  [[ $link != /* ]] || fail "bin/trovasco32 points to an absolute path: $link"
  [ "$(realpath "$prefix/bin/trovasco32")" = "$prefix/lib/trovasco32/trovasco32" ] ||
    fail "bin/trovasco32 leads to $(realpath "$prefix/bin/trovasco32")"
  [ -x "$prefix/lib/trovasco32/trovasco32" ] || fail "the program is not executable"
  local listing
  listing=$(cd "$prefix/lib/trovasco32" && ls | tr '\n' ' ')
  [ "$listing" = "FrecciaDestraBianca.bmp FrecciaDestraRossa.bmp Ok.bmp trovasco32 trovasco32.rtf " ] ||
    fail "lib/trovasco32 holds: $listing"
  local entries=("$prefix"/share/applications/*.desktop)
  [ ${#entries[@]} -eq 1 ] && [ -f "${entries[0]}" ] || fail "not one desktop entry: ${entries[*]}"
  local entry=${entries[0]}
  for line in "Type=Application" "Exec=trovasco32" "Icon=trovasco32" "Categories=Utility;"; do
    grep -qx "$line" "$entry" || fail "the desktop entry lacks $line"
  done
  for icon in scalable/apps/trovasco32.svg 48x48/apps/trovasco32.png; do
    [ -s "$prefix/share/icons/hicolor/$icon" ] || fail "no icon $icon"
  done
  # The scheduled mirror: a user service that runs the installed program's batch mode, and a
  # daily timer that nobody has enabled yet, where systemd looks under a prefix other than /usr.
  local units=$prefix/share/systemd/user
  grep -qx "ExecStart=$prefix/bin/trovasco32 --batch" "$units/trovasco32-mirror.service" ||
    fail "the service does not start the installed batch mode"
  grep -qx "OnCalendar=daily" "$units/trovasco32-mirror.timer" || fail "the timer is not daily"
  [ -z "$(find "$prefix" -name '*.wants')" ] || fail "the install enables a unit"
  # The command line answers without a display.
  env -i PATH="$PATH" "$prefix/bin/trovasco32" --version | grep -q '^trovasco32 ' ||
    fail "--version of the installed program"
}

# Starts the program as a desktop session would (its own configuration and runtime directories,
# a UTF-8 locale, no display), with a settings file that keeps the instructions window shut.
# Returns non-zero, with the reason, when the program does not pass; its error output is left in
# $run/stderr.
run_program() {
  local program=$1
  run=$work/run-$((++runs))
  mkdir -p "$run/home" "$run/config" "$run/runtime"
  chmod 700 "$run/runtime"
  printf '[Defaults]\r\nShowTips=0\r\n' >"$run/config/TROVASCO32.INI"
  env -i PATH="$PATH" HOME="$run/home" LANG=C.UTF-8 XDG_CONFIG_HOME="$run/config" \
    XDG_RUNTIME_DIR="$run/runtime" QT_QPA_PLATFORM=offscreen "$program" >/dev/null 2>"$run/stderr" &
  pid=$!
  sleep 3
  if ! kill -0 "$pid" 2>/dev/null; then
    local status=0
    wait "$pid" || status=$?
    pid=
    echo "$program ended by itself with status $status" >&2
    return 1
  fi
  kill -TERM "$pid"
  # A guard against a hang only: the program ends at once on SIGTERM.
  local tick
  for tick in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "$program did not end on SIGTERM" >&2
    return 1
  fi
  local status=0
  wait "$pid" || status=$?
  pid=
  if [ "$status" -ne 0 ]; then
    echo "$program ended with status $status on SIGTERM" >&2
    return 1
  fi
  if [ -s "$run/stderr" ]; then
    echo "$program wrote to its error output:" >&2
    cat "$run/stderr" >&2
    return 1
  fi
  if ! grep -q '^SrcPath=' "$run/config/TROVASCO32.INI"; then
    echo "$program did not save its settings on SIGTERM" >&2
    return 1
  fi
}

runs=0
prefix=$work/prefix
"$cmake_command" --install "$build" --prefix "$prefix" >/dev/null
check_layout "$prefix"
run_program "$prefix/bin/trovasco32" || fail "the installed program"
run_program "$build/trovasco32" || fail "the program in the build tree"

broken=$work/broken
cp -a "$prefix" "$broken"
rm "$broken/lib/trovasco32/FrecciaDestraRossa.bmp"
if run_program "$broken/bin/trovasco32" 2>/dev/null; then
  fail "a run without the red arrow picture passed"
fi
# The message box gives the program's one line. Qt's offscreen platform then notes once that it
# cannot pass on the box's fixed size, a call the desktop platforms carry out; nothing else may
# follow.
expected="Trovasco32: Cannot open file $broken/lib/trovasco32/FrecciaDestraRossa.bmp"
[ "$(head -n 1 "$run/stderr")" = "$expected" ] ||
  fail "without the red arrow picture the program wrote: $(cat "$run/stderr")"
others=$(tail -n +2 "$run/stderr" | grep -vx 'This plugin does not support propagateSizeHints()' || true)
[ -z "$others" ] || fail "without the red arrow picture the program also wrote: $others"
echo "PASS"
