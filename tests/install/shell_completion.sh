#!/usr/bin/env bash
# The installed bash completion, its function called as bash calls it: "--ta" completes to
# "--target"; after --target come the drive letters the program sees (the settings file's
# [Drives] and the mounted volumes' letters, "c" among them); after --lists, directories only.
# Where bash-completion is installed, its loader finds the script by the command's name.
#
#   shell_completion.sh <cmake> <build directory>
source "$(dirname "$0")/install_fixture.sh"

prefix=$work/prefix
install_into "$prefix"
script=$prefix/share/bash-completion/completions/trovasco32
[ -f "$script" ] || fail "no completion in share/bash-completion/completions"
mkdir -p "$work/config" "$work/here/alpha" "$work/here/also" "$work/backup"
touch "$work/here/afile"
printf '[Drives]\nq=%s\nx=/nowhere\n' "$work/backup" >"$work/config/TROVASCO32.INI"

# The words of the line, the last one being completed; prints the completions, one per line.
complete_line() {
  (cd "$work/here" && env -i PATH="$prefix/bin:$PATH" HOME="$work" XDG_CONFIG_HOME="$work/config" \
    bash --norc -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
      _trovasco32; printf "%s\n" "${COMPREPLY[@]}"' _ "$script" "$@")
}

[ "$(complete_line trovasco32 --ta)" = "--target" ] ||
  fail "--ta completes to: $(complete_line trovasco32 --ta)"
[ "$(complete_line trovasco32 --batch --no-)" = "$(printf -- '--no-excludes\n--no-notify')" ] ||
  fail "--no- completes to: $(complete_line trovasco32 --batch --no-)"
# The letters of the settings file and "c" for "/"; the other volumes' letters may change while
# other tests mount and unmount theirs.
check_letters() {
  local letters letter
  letters=$(complete_line "$@")
  for letter in c q x; do
    grep -qx "$letter" <<<"$letters" || fail "$* offers no $letter: $(tr '\n' ' ' <<<"$letters")"
  done
}
check_letters trovasco32 --batch --target ""
check_letters trovasco32 --target = ""
[ "$(complete_line trovasco32 --target q)" = "q" ] || fail "--target q completes to another letter"
[ "$(complete_line trovasco32 --batch --lists a)" = "$(printf 'alpha\nalso')" ] ||
  fail "--lists a completes to: $(complete_line trovasco32 --batch --lists a)"

loader=/usr/share/bash-completion/bash_completion
[ -f "$loader" ] || skip "bash-completion is not installed: its loader cannot be tried"
found=$(env -i PATH="$prefix/bin:$PATH" HOME="$work" XDG_DATA_HOME="$prefix/share" \
  bash --norc -c 'source "$1"; __load_completion trovasco32; complete -p trovasco32' _ "$loader")
[ "$found" = "complete -F _trovasco32 trovasco32" ] || fail "bash-completion loads: $found"
echo "PASS"
