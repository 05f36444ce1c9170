#!/usr/bin/env bash
# What desktops and software centres read of the install: the desktop entry and the AppStream
# metainfo pass their validators (desktop-file-validate, appstreamcli validate --no-net), the
# metainfo is named after its id and launches the installed desktop entry, which shares that id,
# its release is the program's version, and its screenshots are the pictures kept in docs/.
#
#   software_centre.sh <cmake> <build directory> <source directory>
source "$(dirname "$0")/install_fixture.sh"
source_dir=$(realpath "$3")
command -v appstreamcli >/dev/null || skip "appstreamcli (appstream) is not installed"
command -v desktop-file-validate >/dev/null || skip "desktop-file-validate is not installed"

prefix=$work/prefix
install_into "$prefix"
metainfos=("$prefix"/share/metainfo/*.metainfo.xml)
[ ${#metainfos[@]} -eq 1 ] && [ -f "${metainfos[0]}" ] || fail "not one metainfo: ${metainfos[*]}"
metainfo=${metainfos[0]}
verdict=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli: $verdict"

# The first element of that name, its text.
element() { sed -n "s|.*<$1>\(.*\)</$1>.*|\1|p" "$metainfo" | head -n 1; }
id=$(element id)
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "$(basename "$metainfo") for id $id"
entry=$prefix/share/applications/$id.desktop
[ -f "$entry" ] || fail "no desktop entry named after the id $id"
verdict=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $verdict"
[ -z "$verdict" ] || fail "desktop-file-validate says: $verdict"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
for lang in it; do
  grep -q "<summary xml:lang=\"$lang\">" "$metainfo" || fail "no summary in $lang"
  grep -q "<p xml:lang=\"$lang\">" "$metainfo" || fail "no description in $lang"
done
version=$("$prefix/bin/trovasco32" --version | sed 's/^trovasco32 //')
grep -qF "<release version=\"$version\"" "$metainfo" || fail "no release $version in the metainfo"

homepage=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo")
images=$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$metainfo")
[ -n "$images" ] || fail "the metainfo shows no screenshot"
while read -r image; do
  [[ $image == "$homepage/"* ]] || fail "a screenshot outside the home page: $image"
  [ -f "$source_dir/${image#"$homepage/"}" ] || fail "no picture ${image#"$homepage/"} in the sources"
done <<<"$images"
echo "PASS"
