#!/usr/bin/env bash
# `cmake --install` into a fresh prefix: every file in its place, a menu entry
# that validates, a manual that names every option, and the installed program,
# started from another folder, playing on the installed data.
#
#   install_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
prefix=$work/prefix

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

for file in bin/pricklet share/applications/pricklet.desktop share/icons/hicolor/scalable/apps/pricklet.svg \
  share/man/man6/pricklet.6 share/metainfo/org.pricklet.Pricklet.metainfo.xml share/pricklet/sounds/dance.wav \
  share/pricklet/textures/ui_circle.png share/pricklet/icons/pricklet-256.png; do
  [ -f "$prefix/$file" ] || fail "no $file"
done
for size in 16 22 24 32 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/pricklet.png
  [ "$(identify -format %wx%h "$png")" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
done
desktop-file-validate "$prefix/share/applications/pricklet.desktop" || fail "the desktop entry does not validate"

# The manual writes a hyphen as \-.
manual=$(sed 's/\\-/-/g' "$prefix/share/man/man6/pricklet.6")
for option in $("$prefix/bin/pricklet" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -qF -- "$option" <<<"$manual" || fail "the manual does not name $option"
done
"$prefix/bin/pricklet" --version | grep -qx 'pricklet [0-9]*\.[0-9]*\.[0-9]*' || fail "--version prints no version"

# From a folder of its own, with no hint where the data is: the dance plays.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
printf '30 tap @Dance_Button\n' >dance.txt
play() {
  env -u PRICKLET_ASSETS "$prefix/bin/pricklet" --headless --scene MainRoom --frames 40 --input dance.txt \
    --trace trace.jsonl --data-dir data >/dev/null 2>&1
}
play || fail "the installed program failed"
grep -qF '"op":"play_once","clip":"Clip_Dance"' trace.jsonl || fail "the installed program did not dance"
! grep -q 'missing asset' trace.jsonl || fail "the installed program misses assets: $(grep 'missing asset' trace.jsonl)"
# And the files were the installed ones, not the source tree's: without the
# installed tune the dance is silent.
rm "$prefix/share/pricklet/sounds/dance.wav"
play || fail "the installed program failed without its tune"
grep -qF 'missing asset sounds/dance.wav' trace.jsonl || fail "the installed program read its assets from elsewhere"

# The player's data goes where the desktop keeps it.
XDG_DATA_HOME=$work/xdg "$prefix/bin/pricklet" settings set-int pricklet.muted 1
[ -f "$work/xdg/pricklet/settings.sqlite" ] || fail "no settings under \$XDG_DATA_HOME/pricklet"
echo "install into a prefix: ok"
