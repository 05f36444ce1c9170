#!/usr/bin/env bash
# The scheduled mirror's user service and timer go where systemd's user manager looks for the
# prefix: installed for oneself (~/.local), they are among `systemd-analyze --user unit-paths`
# and pass `systemd-analyze --user verify`; under /usr/local too; under /usr (the package) they
# stay in lib/systemd/user, the service starting /usr/bin/trovasco32.
#
#   user_units.sh <cmake> <build directory>
source "$(dirname "$0")/install_fixture.sh"
command -v systemd-analyze >/dev/null || skip "systemd-analyze is not installed"

home=$work/home
mkdir -p "$home"
# As a user's session has it, without the variables that would move the user paths elsewhere.
user_env=(env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$work")

# The units below a prefix whose share/ (or lib/ under /usr) systemd reads as the user's.
check_found() {
  local units=$1 listed
  [ -f "$units/trovasco32-mirror.service" ] || fail "no service in $units"
  [ -f "$units/trovasco32-mirror.timer" ] || fail "no timer in $units"
  listed=$("${user_env[@]}" systemd-analyze --user unit-paths)
  grep -qxF "$units" <<<"$listed" ||
    fail "systemd does not look in $units; it looks in: $(tr '\n' ' ' <<<"$listed")"
}

install_into "$home/.local"
units=$home/.local/share/systemd/user
check_found "$units"
grep -qxF "ExecStart=$home/.local/bin/trovasco32 --batch" "$units/trovasco32-mirror.service" ||
  fail "the service does not start the program installed in ~/.local"
verdict=$("${user_env[@]}" systemd-analyze --user verify "$units/trovasco32-mirror.service" \
  "$units/trovasco32-mirror.timer" 2>&1) || fail "systemd-analyze verify: $verdict"
[ -z "$verdict" ] || fail "systemd-analyze verify says: $verdict"

# /usr/local is the system's, but its share/ is among the user paths as well; the staged files
# are held against the paths of the real prefix.
install_into /usr/local "$work/staged-local"
[ -f "$work/staged-local/usr/local/share/systemd/user/trovasco32-mirror.timer" ] ||
  fail "under /usr/local the units are not in share/systemd/user"
"${user_env[@]}" systemd-analyze --user unit-paths | grep -qxF /usr/local/share/systemd/user ||
  fail "systemd does not look in /usr/local/share/systemd/user"

install_into /usr "$work/staged"
usr_units=$work/staged/usr/lib/systemd/user
[ -f "$usr_units/trovasco32-mirror.timer" ] || fail "under /usr the units are not in lib/systemd/user"
grep -qxF "ExecStart=/usr/bin/trovasco32 --batch" "$usr_units/trovasco32-mirror.service" ||
  fail "under /usr the service does not start /usr/bin/trovasco32"
"${user_env[@]}" systemd-analyze --user unit-paths | grep -qxF /usr/lib/systemd/user ||
  fail "systemd does not look in /usr/lib/systemd/user"
[ ! -e "$work/staged/usr/share/systemd" ] || fail "under /usr units also went to share/"
echo "PASS"
