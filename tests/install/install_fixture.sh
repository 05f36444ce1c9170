# Sourced by the install tests: a temporary directory removed at the end, the program installed
# into a prefix there, and the test's verdicts. The sourcing script's arguments start with
# <cmake> <build directory>.
set -euo pipefail
cmake_command=$1
build=$(realpath "$2")
work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# ctest counts status 77 as a skip (SKIP_RETURN_CODE); the reason goes to the test's output.
skip() {
  echo "SKIP: $*"
  exit 77
}

# Installs the build into prefix, under DESTDIR when one is given as the second argument.
install_into() {
  local prefix=$1 destination=${2:-}
  DESTDIR=$destination "$cmake_command" --install "$build" --prefix "$prefix" >/dev/null
}
