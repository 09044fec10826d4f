#!/usr/bin/env bash
# The software centres' listing validates (AppStream, offline) and agrees with
# the project: its release is the project's version, its launchable is the menu
# entry, its screenshots are pictures in data/screenshots/. And the committed
# icons are what tools/make-icons.sh draws from its sources.
#
#   listing_test.sh SOURCE_DIR BUILD_DIR VERSION
set -euo pipefail
source=$1
build=$2
version=$3
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

metainfo=$build/org.pricklet.Pricklet.metainfo.xml
appstreamcli validate --no-net --strict "$metainfo" || fail "the metainfo does not validate"
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1)
[ "$release" = "<release version=\"$version\"" ] || fail "the metainfo's last release is not $version: $release"
launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
[ -f "$source/data/$launchable" ] || fail "the launchable $launchable is no menu entry of data/"
shots=$(sed -n 's|.*<image type="source"[^>]*>.*/\([^/<]*\)</image>.*|\1|p' "$metainfo")
[ -n "$shots" ] || fail "the metainfo has no screenshots"
for shot in $shots; do
  [ -f "$source/data/screenshots/$shot" ] || fail "the screenshot $shot is not in data/screenshots/"
done
grep -q '<content_attribute id="money-advertising">' "$metainfo" || fail "the content rating does not declare the ads"

sh "$source/tools/make-icons.sh" "$work/icons" >/dev/null
for icon in "$work"/icons/*; do
  cmp -s "$icon" "$source/assets/icons/$(basename "$icon")" || fail "assets/icons/$(basename "$icon") is not what tools/make-icons.sh draws"
done
echo "the listing and the icons: ok"
