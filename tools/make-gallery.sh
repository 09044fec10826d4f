#!/bin/sh
# A contact sheet of every room at its main moments, for looking at the game
# as a player sees it: the test scenario scripts played headless, a picture
# taken at fixed frames, labelled and put side by side. Headless runs are
# deterministic, so the same program gives the same sheet.
#
#   tools/make-gallery.sh [PROGRAM] [OUTPUT_DIR]
#
# PROGRAM defaults to the release build, else the sanitizer build; OUTPUT_DIR
# to build/gallery. Writes OUTPUT_DIR/gallery.png (every room), one
# OUTPUT_DIR/ROOM.png per room and OUTPUT_DIR/rooms.png (four rooms, small);
# the runs' pictures stay in OUTPUT_DIR/runs.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
program=${1:-}
if [ -z "$program" ]; then
  for p in "$root/build/release/src/app/pricklet" "$root/build/asan/src/app/pricklet"; do
    [ -x "$p" ] && { program=$p; break; }
  done
fi
if [ -z "$program" ] || [ ! -x "$program" ]; then
  echo "make-gallery: no program; build one or name it" >&2
  exit 2
fi
out=${2:-"$root/build/gallery"}
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
[ -f "$font" ] || { echo "make-gallery: $font missing (Debian package fonts-dejavu-core)" >&2; exit 1; }
for tool in montage convert; do
  command -v $tool >/dev/null || { echo "make-gallery: $tool missing (Debian package imagemagick)" >&2; exit 1; }
done
runs="$out/runs"
rm -rf "$runs"
mkdir -p "$runs"
scripts="$root/tests"

# run NAME SCENE SECONDS SCRIPT [SETTING VALUE]: a headless run from a fresh
# settings folder (with one setting stored first), a picture every 30 frames.
run() {
  name=$1 scene=$2 seconds=$3 script=$4
  dir="$runs/$name"
  mkdir -p "$dir/data"
  if [ $# -ge 6 ]; then
    "$program" settings set-int "$5" "$6" --data-dir "$dir/data" >/dev/null 2>&1 ||
      { echo "make-gallery: storing $5 for $name failed" >&2; return 1; }
  fi
  input=""
  [ "$script" = - ] || input="--input $scripts/$script"
  # shellcheck disable=SC2086  # input is empty or two words
  "$program" --headless --scene "$scene" --seconds "$seconds" --data-dir "$dir/data" $input \
    --screenshots "$dir" --every 30 >"$dir/log.txt" 2>&1 ||
    { echo "make-gallery: the $name run failed, see $dir/log.txt" >&2; return 1; }
}

# The runs, a few at a time: each is one core's work.
pids=""
start() {
  run "$@" &
  pids="$pids $!"
}
finish() {
  failed=0
  for p in $pids; do wait "$p" || failed=1; done
  pids=""
  [ $failed = 0 ] || exit 1
}
start main MainRoom 4 -
start bath-body BathRoom 11 bathroom/pack_one.txt
start bath-hair BathRoom 13 bathroom/pack_two.txt Pack_BathRoom 1
start bed BedRoom 23 bedroom/bedtime.txt
finish
start fruit Kitchen 11 kitchen/scripts/pack0.txt "Kitchen Pack" 0
start bowl Kitchen 19 kitchen/scripts/pack2.txt "Kitchen Pack" 2
start doctor Doctor 37 doctor/examination.txt Doctor 2
start game MiniGame 13 minigame/scripts/score.txt
start gym MiniGame 21 minigame/scripts/gym.txt
finish

# sheet ROOM RUN:FRAME:LABEL...: one row of labelled pictures.
sheet() {
  room=$1
  shift
  args=""
  for moment in "$@"; do
    r=${moment%%:*} rest=${moment#*:}
    frame=${rest%%:*} label=${rest#*:}
    file=$(printf '%s/%s/frame-%06d.png' "$runs" "$r" "$frame")
    [ -f "$file" ] || { echo "make-gallery: no picture $file" >&2; exit 1; }
    convert "$file" -resize 270x480 -gravity south -background '#222' -fill white -font "$font" -pointsize 16 \
      -splice 0x24 -annotate +0+4 "$label" "$runs/$room-$frame-$r.png"
    args="$args $runs/$room-$frame-$r.png"
  done
  # shellcheck disable=SC2086  # file names without spaces, under our own folder
  montage $args -tile "$#x1" -geometry +4+4 -background '#222' "$out/$room.png"
}

sheet main main:210:'Main room'
sheet bathroom bath-body:600:'Sponge: body foam' bath-hair:60:'Hair brush' bath-hair:240:'Shampoo: hair foam' \
  bath-hair:300:'Shower' bath-hair:480:'Towel' bath-hair:600:'Hair dryer' bath-hair:720:'Toothbrush'
sheet bedroom bed:120:'Mosquitoes' bed:480:'Sleeping mask' bed:720:'Rocking' bed:1290:'Light off: a dream' \
  bed:1350:'Light on'
sheet kitchen bowl:240:'Milk' bowl:480:'Oatmeal' bowl:1080:'Spoonful' fruit:180:'Fruit' fruit:600:'Tissue'
sheet doctor doctor:120:'Thermometer' doctor:600:'Stethoscope' doctor:1080:'Oxygen mask' doctor:1560:'X-ray' \
  doctor:1680:'Viruses binned' doctor:2160:'Medicine'
sheet minigame gym:60:'Gym: the ball hops' gym:420:'Treadmill: walking' gym:1200:'Trampoline' \
  game:120:'Mini-game' game:360:'A block comes' game:720:'Stack jump'

montage "$out/main.png" "$out/bathroom.png" "$out/bedroom.png" "$out/kitchen.png" "$out/doctor.png" \
  "$out/minigame.png" -tile 1x -geometry +0+6 -gravity west -background '#222' "$out/gallery.png"
# The README's picture: four rooms at a glance, small enough to keep in git
# (docs/rooms.png is a copy).
montage "$runs/bathroom-240-bath-hair.png" "$runs/bedroom-1290-bed.png" "$runs/doctor-1560-doctor.png" \
  "$runs/minigame-720-game.png" -tile 4x1 -geometry 200x373+3+3 -background '#222' -depth 8 -define png:compression-level=9 \
  PNG24:"$out/rooms.png"
echo "gallery written to $out/gallery.png"
