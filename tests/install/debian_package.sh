#!/usr/bin/env bash
# The Debian package as `cpack -G DEB` makes it: it carries the machine-readable copyright file,
# the changelog (its latest entry the package's version), the manual page, the completion, the
# metainfo and the user units under /usr/lib/systemd/user; lintian reports no error on it.
#
#   debian_package.sh <cmake> <build directory>
source "$(dirname "$0")/install_fixture.sh"
command -v dpkg-deb >/dev/null || skip "dpkg-deb is not installed"
cpack_command=$(dirname "$cmake_command")/cpack

(cd "$build" && "$cpack_command" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) ||
  fail "cpack: $(cat "$work/cpack.log")"
packages=("$work"/package/trovasco32_*.deb)
[ ${#packages[@]} -eq 1 ] && [ -f "${packages[0]}" ] || fail "not one package: ${packages[*]}"
package=${packages[0]}
dpkg-deb -x "$package" "$work/files"
files=$work/files
doc=$files/usr/share/doc/trovasco32
head -n 1 "$doc/copyright" |
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
version=$(dpkg-deb -f "$package" Version)
zcat "$doc/changelog.gz" | head -n 1 | grep -q "^trovasco32 ($version) " ||
  fail "the changelog's latest entry is not $version: $(zcat "$doc/changelog.gz" | head -n 1)"
for path in usr/share/man/man1/trovasco32.1.gz usr/share/bash-completion/completions/trovasco32 \
  usr/lib/systemd/user/trovasco32-mirror.service usr/lib/systemd/user/trovasco32-mirror.timer; do
  [ -f "$files/$path" ] || fail "the package lacks /$path"
done
compgen -G "$files/usr/share/metainfo/*.metainfo.xml" >/dev/null || fail "the package has no metainfo"

command -v lintian >/dev/null || skip "lintian is not installed: the package's contents pass"
# Root may run lintian (it says that it should not); errors are the lines tagged E.
report=$(lintian --tag-display-limit 0 "$package" 2>&1 | grep -v '^running with root privileges' || true)
errors=$(grep '^E: ' <<<"$report" || true)
[ -z "$errors" ] || fail "lintian reports errors: $errors"
[ -z "$report" ] || echo "lintian: $report"
echo "PASS"
