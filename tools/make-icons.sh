#!/bin/sh
# Draws the desktop's icon, the pet in its vase with its arms up, at every size
# the hicolor theme asks for, and its SVG. The same input gives the same files.
#
# A menu at 16 px has no room for the big icon's outline, spines and mouth
# curve, and a scaled-down picture turns them to mud. So each size band is drawn
# for itself:
#   16 to 32     pixel art, one pixel a cell, from data/icons/pricklet-N.xpm
#                (the outline one pixel wide, eyes and smile in whole pixels);
#   48           the big shapes with a bolder outline, larger eyes, a thicker
#                smile and no spines;
#   64 and up    the full drawing, the same shapes as the SVG.
# The vector sizes are drawn at four times their size and scaled down, so that
# their edges stay smooth.
#
#   tools/make-icons.sh [OUTPUT_DIR]     (default: assets/icons/ beside tools/)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../assets/icons"}
sources=$here/../data/icons
command -v convert >/dev/null || { echo "make-icons: convert is missing (apt-get install imagemagick)" >&2; exit 1; }
mkdir -p "$out"

# png OUTPUT CONVERT-ARGUMENTS...: no dates or other chunks that change between runs.
png() {
  target=$1
  shift
  convert "$@" -strip -define png:exclude-chunks=date,time "$target"
}

for size in 16 22 24 32; do
  png "$out/pricklet-$size.png" "$sources/pricklet-$size.xpm" -define png:color-type=6
done

# vector SIZE OUTLINE EYE PUPIL SMILE SPINES: the pet on a 256-unit square,
# OUTLINE the stroke width, EYE and PUPIL radii, SMILE its stroke, SPINES yes/no.
vector() {
  size=$1 outline=$2 eye=$3 pupil=$4 smile=$5 spines=$6
  spine_dots=
  if [ "$spines" = yes ]; then
    spine_dots="stroke none fill '#2f5a2a'
      circle 104,150 104,154  circle 152,150 152,154  circle 128,44 128,48  circle 100,66 100,70  circle 156,66 156,70"
  fi
  canvas=$((size * 4))
  scale=$(awk "BEGIN { print $canvas / 256 }")
  png "$out/pricklet-$size.png" -size "${canvas}x$canvas" xc:none -draw "scale $scale,$scale
    stroke '#2f5a2a' stroke-width $outline fill '#5cad52'
    roundrectangle 34,78 70,162 18,18  roundrectangle 186,62 222,154 18,18
    roundrectangle 44,130 104,162 16,16  roundrectangle 152,122 212,154 16,16
    roundrectangle 82,24 174,200 46,46
    $spine_dots
    stroke none fill '#ffffff' circle 108,96 108,$((96 + eye))  circle 148,96 148,$((96 + eye))
    fill '#1a1a1a' circle 111,99 111,$((99 + pupil))  circle 151,99 151,$((99 + pupil))
    fill none stroke '#1a1a1a' stroke-width $smile stroke-linecap round path 'M 110,124 Q 128,140 146,124'
    fill '#c7663d' stroke '#7a3b22' stroke-width $outline stroke-linejoin round polygon 60,178 196,178 180,244 76,244
    fill '#d9774b' roundrectangle 52,168 204,190 6,6" -resize "${size}x$size" -depth 8
}

vector 48 11 16 8 10 no
for size in 64 128 192 256 512; do
  vector "$size" 6 14 7 6 yes
done

# The scalable icon: the full drawing.
cat >"$out/pricklet.svg" <<'SVG'
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <title>Pricklet</title>
  <g stroke="#2f5a2a" stroke-width="6" fill="#5cad52">
    <rect x="34" y="78" width="36" height="84" rx="18"/>
    <rect x="186" y="62" width="36" height="92" rx="18"/>
    <rect x="44" y="130" width="60" height="32" rx="16"/>
    <rect x="152" y="122" width="60" height="32" rx="16"/>
    <rect x="82" y="24" width="92" height="176" rx="46"/>
  </g>
  <g fill="#2f5a2a">
    <circle cx="104" cy="150" r="4"/><circle cx="152" cy="150" r="4"/>
    <circle cx="128" cy="44" r="4"/><circle cx="100" cy="66" r="4"/><circle cx="156" cy="66" r="4"/>
  </g>
  <circle cx="108" cy="96" r="14" fill="#ffffff"/>
  <circle cx="148" cy="96" r="14" fill="#ffffff"/>
  <circle cx="111" cy="99" r="7" fill="#1a1a1a"/>
  <circle cx="151" cy="99" r="7" fill="#1a1a1a"/>
  <path d="M110 124 Q128 140 146 124" fill="none" stroke="#1a1a1a" stroke-width="6" stroke-linecap="round"/>
  <path d="M60 178 L196 178 L180 244 L76 244 Z" fill="#c7663d" stroke="#7a3b22" stroke-width="6" stroke-linejoin="round"/>
  <rect x="52" y="168" width="152" height="22" rx="6" fill="#d9774b" stroke="#7a3b22" stroke-width="6"/>
</svg>
SVG
echo "icons written to $out"
