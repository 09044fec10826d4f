#!/bin/sh
# Writes the software centres' screenshots (data/screenshots/) with the game
# itself: a headless run of each scene, its last frame as a PNG. Headless runs
# are deterministic, so the same program gives the same pictures.
#
#   tools/make-screenshots.sh PROGRAM [OUTPUT_DIR]   (default: data/screenshots/)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
program=${1:?usage: make-screenshots.sh PROGRAM [OUTPUT_DIR]}
out=${2:-"$here/../data/screenshots"}
mkdir -p "$out"

# shot NAME SCENE: three seconds in, when the room's opening moves are over.
shot() {
  "$program" --headless --scene "$2" --seconds 3 --screen 720x1280 --screenshot "$out/$1.png" >/dev/null 2>&1 ||
    { echo "make-screenshots: the $2 run failed" >&2; exit 1; }
}
shot main-room MainRoom
shot bathroom BathRoom
shot bedroom BedRoom
shot mini-game MiniGame
echo "screenshots written to $out"
