#!/usr/bin/env bash
# The installed manual page: `man -l` renders it without a warning of groff (-ww), and its
# OPTIONS list the same options as the program's --help, each missing one named.
#
#   manual_page.sh <cmake> <build directory>
source "$(dirname "$0")/install_fixture.sh"
command -v man >/dev/null || skip "man (man-db) is not installed"
command -v groff >/dev/null || skip "groff is not installed"

prefix=$work/prefix
install_into "$prefix"
page=$prefix/share/man/man1/trovasco32.1.gz
[ -s "$page" ] || fail "no manual page in share/man/man1"

warnings=$(MANWIDTH=80 man --warnings=w -l "$page" 2>&1 >/dev/null) || fail "man -l failed: $warnings"
[ -z "$warnings" ] || fail "man -l warns: $warnings"
warnings=$(zcat "$page" | groff -ww -z -man 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff -ww warns: $warnings"
rendered=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES; do
  grep -qx "$section" <<<"$rendered" || fail "the manual page has no $section section"
done

# The options of --help: the names that open its option lines ("  -h, --help   ...").
help_options=$("$prefix/bin/trovasco32" --help | sed -n 's/^  \(-[^ ].*\)/\1/p' |
  sed 's/  .*//' | grep -oE -- '--?[A-Za-z][A-Za-z-]*' | sort -u)
# Those of the manual page: the tags of its OPTIONS section, one per .TP paragraph.
page_options=$(zcat "$page" | sed -n '/^\.SH OPTIONS/,/^\.SH /p' | sed -n '/^\.TP/{n;p}' |
  sed 's/\\-/-/g' | grep -oE -- '--?[A-Za-z][A-Za-z-]*' | sort -u)
[ -n "$help_options" ] || fail "no option read from --help"
only_help=$(comm -23 <(echo "$help_options") <(echo "$page_options") | tr '\n' ' ')
only_page=$(comm -13 <(echo "$help_options") <(echo "$page_options") | tr '\n' ' ')
[ -z "$only_help" ] || fail "in --help but not in the manual page's OPTIONS: $only_help"
[ -z "$only_page" ] || fail "in the manual page's OPTIONS but not in --help: $only_page"
echo "PASS"
