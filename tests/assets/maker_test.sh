#!/usr/bin/env bash
# Every committed sound, texture and video frame is what tools/make-assets.sh
# makes today, so that a change to the maker is a change to the assets.
#
#   maker_test.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sh "$source/tools/make-assets.sh" "$work" >/dev/null
status=0
for dir in sounds textures video; do
  while IFS= read -r file; do
    cmp -s "$work/$file" "$source/assets/$file" || { echo "assets/$file is not what tools/make-assets.sh makes"; status=1; }
  done < <(cd "$work" && find "$dir" -type f | sort)
  while IFS= read -r file; do
    [ -e "$work/$file" ] || { echo "assets/$file is made by nothing in tools/make-assets.sh"; status=1; }
  done < <(cd "$source/assets" && find "$dir" -type f | sort)
done
exit $status
