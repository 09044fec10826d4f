#!/bin/sh
# Makes the game's sounds, textures and video frames from nothing: synthesised
# with sox, drawn with ImageMagick. The results are small and committed under
# assets/; run this again after changing it. The same input gives the same
# files (sox -R, and no dates in the PNGs).
#
#   tools/make-assets.sh [OUTPUT_DIR]     (default: assets/ beside tools/)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../assets"}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for tool in sox convert; do
  command -v "$tool" >/dev/null || { echo "make-assets: $tool is missing (apt-get install sox imagemagick)" >&2; exit 1; }
done

mkdir -p "$out/sounds" "$out/textures" "$out/video"
sox_() { sox -R "$@"; }
# png OUTPUT CONVERT-ARGUMENTS...
png() {
  target=$1
  shift
  convert "$@" -strip -define png:exclude-chunks=date,time "$target"
}
rate="-r 16000 -c 1 -b 16"

# ---------------------------------------------------------------- sounds

# The dance tune (Clip_Dance): four bars at 120 beats a minute, a plucked
# melody a half beat a note over a bass and a kick on every beat. Exactly 8 s:
# the dance ends a second after the clip does.
i=0
for note in 3 7 10 7 12 10 7 3 5 8 12 8 15 12 8 5 3 7 10 7 12 10 7 10 8 7 5 3 5 7 3 rest; do
  i=$((i + 1))
  if [ "$note" = rest ]; then
    sox_ -n $rate "$tmp/m$(printf %02d $i).wav" trim 0 0.25
  else
    sox_ -n $rate "$tmp/m$(printf %02d $i).wav" synth 0.25 pluck "%$note" fade 0 0.25 0.2 vol 0.5
  fi
done
i=0
for note in -21 -21 -16 -16 -19 -19 -14 -14 -21 -21 -16 -16 -19 -19 -14 -21; do
  i=$((i + 1))
  sox_ -n $rate "$tmp/b$(printf %02d $i).wav" synth 0.5 sine "%$note" fade 0.005 0.5 0.45 vol 0.4
  sox_ -n $rate "$tmp/k$(printf %02d $i).wav" synth 0.12 sine 170-50 fade 0 0.12 0.1 vol 0.6 pad 0 0.38
done
sox_ "$tmp"/m*.wav "$tmp/melody.wav"
sox_ "$tmp"/b*.wav "$tmp/bass.wav"
sox_ "$tmp"/k*.wav "$tmp/kick.wav"
sox_ -m "$tmp/melody.wav" "$tmp/bass.wav" "$tmp/kick.wav" $rate "$out/sounds/dance.wav" trim 0 8 norm -3

# Sleep: a slow, quiet hum that rises and falls.
sox_ -n $rate "$out/sounds/sleep.wav" synth 2 brownnoise tremolo 0.5 80 lowpass 400 fade 0.4 2 0.4 norm -12

# Short effects.
sox_ -n $rate "$out/sounds/pop.wav" synth 0.08 sine 900-300 fade 0 0.08 0.05 norm -3
sox_ -n $rate "$out/sounds/click.wav" synth 0.03 square 1400 fade 0 0.03 0.02 norm -6
sox_ -n $rate "$out/sounds/jump.wav" synth 0.25 sine 300-900 fade 0 0.25 0.1 norm -3
sox_ -n $rate "$out/sounds/land.wav" synth 0.15 sine 180-60 fade 0 0.15 0.1 norm -3
sox_ -n $rate "$out/sounds/splash.wav" synth 0.5 whitenoise lowpass 2500 fade 0 0.5 0.45 norm -6
sox_ -n $rate "$out/sounds/flush.wav" synth 1.2 pinknoise lowpass 1200 fade 0.1 1.2 0.8 norm -6
sox_ -n $rate "$out/sounds/buzz.wav" synth 0.6 sawtooth 220 tremolo 30 90 lowpass 1500 fade 0.05 0.6 0.1 norm -9
sox_ -n $rate "$out/sounds/crunch.wav" synth 0.06 whitenoise vol 0.5 highpass 800 fade 0 0.06 0.04 pad 0 0.04 repeat 2 norm -6
sox_ -n $rate "$out/sounds/gameover.wav" synth 0.7 triangle 440-110 fade 0 0.7 0.3 norm -6
# The toilet: a little whistled tune of exactly 1.5 s, the time the pet sits there.
sox_ -n $rate "$out/sounds/loo.wav" synth 1.5 sine 660-990 tremolo 5 50 fade 0.02 1.5 0.25 norm -9

# The gym: a workout of ten seconds of footsteps on the belt over a beat, and
# the trampoline's boing.
sox_ -n $rate "$tmp/step.wav" synth 0.06 brownnoise lowpass 600 fade 0 0.06 0.05 pad 0 0.19
sox_ -n $rate "$tmp/beat.wav" synth 0.5 sine 80-50 fade 0 0.5 0.4 vol 0.5
sox_ "$tmp/step.wav" "$tmp/step.wav" $rate "$tmp/steps.wav"
sox_ -m "$tmp/steps.wav" "$tmp/beat.wav" $rate "$tmp/bar.wav"
sox_ "$tmp/bar.wav" $rate "$out/sounds/gym.wav" repeat 19 trim 0 10 norm -6
sox_ -n $rate "$out/sounds/trampoline.wav" synth 0.45 sine 160-520 tremolo 18 40 fade 0 0.45 0.25 norm -4

# -------------------------------------------------------------- textures

# Tool icons, 128x128: a pictogram of each thing, flat colour with a dark
# outline of the same hue so that it reads on the pale tiles and the bar. The
# colours are the tools' own (the scenes tint nothing), and the tutorials
# below reuse these pictures.
ic() {  # name convert-arguments...
  name=$1
  shift
  png "$out/textures/$name.png" -size 128x128 xc:none -strokewidth 4 "$@"
}
# A yellow sponge with holes.
ic sponge -fill "#f2c230" -stroke "#a07810" -draw "roundrectangle 12,30 116,100 18,18" \
  -fill "#c89414" -stroke none -draw "circle 36,52 44,52" -draw "circle 70,46 75,46" \
  -draw "circle 94,62 102,62" -draw "circle 56,78 62,78" -draw "circle 86,86 90,86" \
  -draw "circle 30,84 34,84" -fill "#fde27a" -draw "roundrectangle 22,36 80,40 2,2"
# A shower head on its pipe with drops falling.
ic shower -fill "#b8c4d0" -stroke "#5a6878" -draw "roundrectangle 56,2 72,34 6,6" \
  -fill "#3aa0e0" -stroke "#1a5e8e" -draw "path 'M 22,62 C 22,36 106,36 106,62 Z'" \
  -fill "#1a5e8e" -stroke none -draw "circle 44,56 47,56" -draw "circle 64,54 67,54" -draw "circle 84,56 87,56" \
  -fill "#7fd0ff" -stroke "#1a5e8e" -strokewidth 3 \
  -draw "path 'M 34,74 C 34,74 42,86 42,90 A 8,8 0 1,1 26,90 C 26,86 34,74 34,74 Z'" \
  -draw "path 'M 64,80 C 64,80 72,92 72,96 A 8,8 0 1,1 56,96 C 56,92 64,80 64,80 Z'" \
  -draw "path 'M 94,74 C 94,74 102,86 102,90 A 8,8 0 1,1 86,90 C 86,86 94,74 94,74 Z'" \
  -draw "path 'M 48,102 C 48,102 54,111 54,114 A 6,6 0 1,1 42,114 C 42,111 48,102 48,102 Z'" \
  -draw "path 'M 80,102 C 80,102 86,111 86,114 A 6,6 0 1,1 74,114 C 74,111 80,102 80,102 Z'"
# A folded towel: a stack of two folds with a light band.
ic towel -fill "#c85088" -stroke "#8a2a5a" -draw "roundrectangle 18,28 110,64 12,12" \
  -fill "#e070a0" -draw "roundrectangle 12,52 116,104 14,14" \
  -fill "#fbd0e2" -stroke none -draw "rectangle 14,72 114,82" -draw "rectangle 20,38 108,44"
# A toothbrush with a blob of paste, aslant.
ic toothbrush -virtual-pixel transparent \
  -fill "#40c0b0" -stroke "#1e7a6e" -draw "roundrectangle 4,70 96,86 8,8" -draw "roundrectangle 84,66 124,88 8,8" \
  -fill white -draw "rectangle 88,46 120,66" -stroke "#c8d4d8" -strokewidth 2 \
  -draw "line 96,48 96,64" -draw "line 104,48 104,64" -draw "line 112,48 112,64" \
  -fill "#7fd0ff" -stroke "#2a86b8" -strokewidth 3 \
  -draw "path 'M 84,46 C 84,30 96,38 100,30 C 106,38 112,28 116,36 C 122,36 126,44 122,46 Z'" \
  -distort SRT "64,64 1 -28"
# A shampoo bottle with its cap, a label and a few bubbles.
ic shampoo -fill "#6040a0" -stroke "#3a2466" -draw "roundrectangle 48,10 80,40 6,6" \
  -fill "#a070e0" -draw "roundrectangle 30,36 98,122 16,16" \
  -fill "#d8c8f8" -stroke none -draw "roundrectangle 42,58 86,100 8,8" \
  -fill "#a070e0" -draw "circle 58,74 64,74" -draw "circle 72,86 76,86" -draw "circle 72,68 75,68" \
  -fill "rgba(255,255,255,0.85)" -stroke "#8a6ac8" -strokewidth 2 \
  -draw "circle 104,22 112,22" -draw "circle 116,42 121,42" -draw "circle 20,30 25,30"
# A hair dryer: a round body, its nozzle to the right, the handle below and
# a puff of air.
ic hairdryer -fill "#e08040" -stroke "#9a4a18" -draw "roundrectangle 46,62 70,120 10,10" \
  -draw "roundrectangle 40,30 104,66 14,14" -draw "circle 44,48 44,16" \
  -fill "#9a4a18" -stroke none -draw "roundrectangle 100,28 112,68 5,5" -draw "circle 44,48 44,38" \
  -fill "#f8c090" -draw "circle 44,48 44,42" -fill none -stroke "#9ad4f4" -strokewidth 4 \
  -draw "line 116,36 124,36" -draw "line 116,48 126,48" -draw "line 116,60 124,60"
# A paddle hair brush: an oval head with bristles on a handle.
ic hairbrush -fill "#8a6040" -stroke "#4e3218" -draw "roundrectangle 56,70 72,124 8,8" \
  -draw "ellipse 64,42 36,38 0,360" -fill "#d8b48c" -stroke none -draw "ellipse 64,42 27,29 0,360" \
  -fill "#4e3218" -draw "circle 52,26 54,26" -draw "circle 64,22 66,22" -draw "circle 76,26 78,26" \
  -draw "circle 46,40 48,40" -draw "circle 58,38 60,38" -draw "circle 70,38 72,38" -draw "circle 82,40 84,40" \
  -draw "circle 46,54 48,54" -draw "circle 58,52 60,52" -draw "circle 70,52 72,52" -draw "circle 82,54 84,54" \
  -draw "circle 58,64 60,64" -draw "circle 70,64 72,64"
# A tissue: a box with a soft white sheet standing up from its slot.
ic kleenex -fill white -stroke "#8a94a0" \
  -draw "path 'M 42,66 C 34,40 50,24 58,14 C 64,28 78,20 90,12 C 88,34 98,48 86,66 Z'" \
  -fill "#c0c8d0" -draw "roundrectangle 14,60 114,118 10,10" \
  -fill "#8a94a0" -stroke none -draw "roundrectangle 38,62 90,70 4,4" \
  -fill "#e4e8ec" -draw "circle 36,92 42,92" -draw "circle 64,98 70,98" -draw "circle 92,92 98,92"
# Food in general, which no room shows today: a green apple.
ic food -fill "#70c040" -stroke "#3a7a1a" -draw "circle 64,74 64,30" \
  -fill "#8a6040" -stroke "#4e3218" -draw "roundrectangle 60,14 68,40 3,3" \
  -fill "#5aa030" -stroke "#3a7a1a" -draw "ellipse 82,24 14,7 0,360"
# A milk carton: blue, with a pointed top and a white drop on its front.
ic milk -fill "#9cc8f4" -stroke "#2a5e96" -draw "rectangle 52,8 76,22" \
  -draw "polygon 34,44 52,20 76,20 94,44" -fill "#5aa0e8" -draw "rectangle 34,44 94,122" \
  -fill white -stroke none -draw "rectangle 38,62 90,104" \
  -fill "#5aa0e8" -draw "path 'M 64,68 C 64,68 76,84 76,90 A 12,12 0 1,1 52,90 C 52,84 64,68 64,68 Z'"
# An oatmeal box: a tall orange box with a cream bowl of oats on its front.
ic oatmeal -fill "#e0a040" -stroke "#94601a" -draw "roundrectangle 28,16 100,122 8,8" \
  -fill "#c07c20" -draw "rectangle 28,16 100,32" \
  -fill "#fbecc8" -stroke none -draw "ellipse 64,76 28,30 0,360" \
  -fill "#c07c20" -draw "path 'M 44,74 L 84,74 C 84,92 74,98 64,98 C 54,98 44,92 44,74 Z'" \
  -fill "#eed49e" -draw "ellipse 56,70 6,4 0,360" -draw "ellipse 68,68 6,4 0,360" -draw "ellipse 76,72 5,3 0,360"
# A spoon, aslant.
ic spoon -virtual-pixel transparent -fill "#98a0b0" -stroke "#545c6c" \
  -draw "roundrectangle 6,58 76,70 6,6" -draw "ellipse 96,64 26,18 0,360" \
  -fill "#d4d8e0" -stroke none -draw "ellipse 90,58 12,6 0,360" -distort SRT "64,64 1 -35"

# The kitchen. The hand pointer: a white glove pointing up with its index
# finger, the fingertip at (33, 1), outlined in dark ink.
png "$out/textures/hand_kitchen.png" -size 96x96 xc:none -fill "#262019" \
  -draw "roundrectangle 21,1 45,60 12,12" -draw "roundrectangle 19,40 85,94 18,18" -draw "ellipse 15,66 11,17 0,360" \
  -fill white -draw "roundrectangle 25,5 41,60 8,8" -draw "roundrectangle 23,44 81,90 14,14" \
  -draw "ellipse 17,66 7,13 0,360" -fill "#262019" -draw "line 53,48 53,62" -draw "line 66,48 66,62"
# Food round the pet's mouth and the mixed oatmeal in the bowl: soft-edged
# ellipses whose colour is the look itself; the sprites only tint them, so
# a white tint at alpha 0 shows nothing and white at alpha 1 the food.
png "$out/textures/mouth_kitchen.png" -size 96x48 xc:none -fill "#94542a" -draw "ellipse 48,24 40,17 0,360" \
  -blur 0x3 -fill "#6a3814" -draw "point 30,20 point 52,28 point 64,18 point 40,30 point 58,22"
png "$out/textures/oatmeal_mixed.png" -size 128x32 xc:none -fill "#eed49e" -draw "ellipse 64,16 58,12 0,360" \
  -blur 0x2

# The round buttons' disc (ui_circle): white, tinted by each button's colour,
# with a one-pixel soft edge; white even where it is clear, so that filtering
# at the edge brings in no dark fringe.
png "$out/textures/ui_circle.png" -size 128x128 xc:white -alpha set -channel A \
  -fx "min(max(63 - hypot(i + 0.5 - 64, j + 0.5 - 64), 0), 1)" +channel -define png:color-type=6

# Effects: a soap bubble, a water drop, a soft dot for particles.
png "$out/textures/bubble.png" -size 64x64 xc:none -fill "rgba(255,255,255,0.35)" \
  -stroke "rgba(255,255,255,0.9)" -strokewidth 3 -draw "circle 32,32 32,4" \
  -fill "rgba(255,255,255,0.9)" -stroke none -draw "circle 22,20 22,14"
png "$out/textures/drop.png" -size 48x64 xc:none -fill "#58b8f0" \
  -draw "path 'M 24,2 C 24,2 44,34 44,42 A 20,20 0 1,1 4,42 C 4,34 24,2 24,2 Z'"
png "$out/textures/dot.png" -size 32x32 radial-gradient:white-none

# A tool's outline: a warm glow behind it that shows on the pale tiles.
png "$out/textures/outline.png" -size 64x64 "radial-gradient:rgba(255,196,40,1)-rgba(255,196,40,0)" \
  -channel A -evaluate multiply 1.6 +channel

# The done mark: a green disc with a white tick.
png "$out/textures/done.png" -size 128x128 xc:none -fill "#40b050" -draw "circle 64,64 64,6" \
  -fill none -stroke white -strokewidth 14 -draw "polyline 34,66 56,88 96,42"

# The bathroom tools' looks, resting and held.
png "$out/textures/towel_folded.png" -size 100x70 xc:none -fill "#f08cb4" -draw "roundrectangle 2,2 97,67 10,10" \
  -fill "#fbd0e2" -draw "rectangle 2,24 97,32" -draw "rectangle 2,44 97,50"
png "$out/textures/towel_open.png" -size 140x110 xc:none -fill "#f08cb4" -draw "roundrectangle 2,2 137,107 8,8" \
  -fill "#fbd0e2" -draw "rectangle 2,86 137,94" -fill "#e070a0" -draw "rectangle 12,2 20,107" -draw "rectangle 119,2 127,107"
brush() {  # name paste-colour
  png "$out/textures/$1.png" -size 160x40 xc:none -fill "#40c0b0" -draw "roundrectangle 30,16 158,26 5,5" \
    -fill "#2a9a8c" -draw "roundrectangle 0,14 34,28 4,4" -fill white -draw "rectangle 2,4 32,14" \
    -fill "$2" -draw "roundrectangle 0,0 34,9 4,4"
}
brush toothbrush_bare "rgba(0,0,0,0)"
brush toothbrush_paste "#7fd0ff"
bottle() {  # name cap
  png "$out/textures/$1.png" -size 60x110 xc:none -fill "#a070e0" -draw "roundrectangle 6,28 54,108 12,12" \
    -fill "#d8c8f8" -draw "roundrectangle 14,50 46,86 6,6" -fill "$2" -draw "roundrectangle 20,8 40,30 4,4"
}
bottle shampo_closed "#6040a0"
bottle shampo_open "#f0f0f0"

# The mini-game: a padlock for the locked buttons and the guide's tapping hand
# (the bedroom's hand hints too: its fingertip at the middle, 20 from the top).
png "$out/textures/padlock.png" -size 96x96 xc:none -fill none -stroke white -strokewidth 10 \
  -draw "arc 26,8 70,56 180,360" -stroke none -fill white -draw "roundrectangle 14,40 82,90 10,10" \
  -fill "#404048" -draw "circle 48,62 48,54" -draw "rectangle 45,62 51,78"
png "$out/textures/hand.png" -size 200x200 xc:none -fill "#ffe0c0" -stroke "#8a5a3a" -strokewidth 5 \
  -draw "roundrectangle 78,20 122,130 22,22" -draw "roundrectangle 50,90 160,185 35,35" \
  -fill none -stroke white -strokewidth 6 -draw "arc 60,0 140,60 200,340"

# The bedroom's backgrounds, white-based so the room's light tints them:
# striped wallpaper with little stars, floor boards, a window on the night.
png "$out/textures/bed_wallpaper.png" -size 240x320 xc:"#f2ecfa" -fill "#e4d8f4" \
  -draw "rectangle 0,0 29,320" -draw "rectangle 60,0 89,320" -draw "rectangle 120,0 149,320" \
  -draw "rectangle 180,0 209,320" -fill "#fff6c8" \
  -draw "circle 45,40 48,40" -draw "circle 165,90 168,90" -draw "circle 105,150 108,150" \
  -draw "circle 225,210 228,210" -draw "circle 45,260 48,260" -draw "circle 165,300 168,300"
png "$out/textures/bed_floor.png" -size 240x140 xc:"#d9b48c" -fill "#c49a70" \
  -draw "rectangle 0,33 240,36" -draw "rectangle 0,68 240,71" -draw "rectangle 0,103 240,106" \
  -draw "rectangle 80,0 83,33" -draw "rectangle 170,36 173,68" -draw "rectangle 40,71 43,103" \
  -draw "rectangle 150,106 153,140"
png "$out/textures/bed_window.png" -size 160x180 xc:"#fafafa" -fill "#23306a" -draw "rectangle 10,10 150,170" \
  -fill "#f4e9a0" -draw "circle 110,50 126,50" -fill "#23306a" -draw "circle 102,44 116,44" \
  -fill white -draw "circle 40,40 42,40" -draw "circle 60,120 62,120" -draw "circle 125,140 127,140" \
  -fill "#fafafa" -draw "rectangle 76,10 84,170" -draw "rectangle 10,86 150,94"

# The doctor's office. Its tools, drawn upright with the working end at the
# bottom (the thermometer's bulb, the stethoscope's chest piece, the spoon's
# bowl at the top), and what the X-ray view shows: white bones, green
# viruses. The forceps' tip is the bottom middle of their picture.
png "$out/textures/thermometer.png" -size 64x256 xc:none \
  -fill "rgba(235,245,250,0.95)" -stroke "#8aa0b0" -strokewidth 3 -draw "roundrectangle 20,6 44,214 12,12" \
  -fill "#d83030" -stroke none -draw "roundrectangle 27,90 37,214 5,5" -draw "circle 32,222 32,246" \
  -stroke "#5a6a78" -strokewidth 2 -draw "line 44,40 36,40" -draw "line 44,70 36,70" -draw "line 44,100 36,100" \
  -draw "line 44,130 36,130" -draw "line 44,160 36,160"
png "$out/textures/stethoscope.png" -size 192x256 xc:none -fill none -stroke "#34404c" -strokewidth 10 \
  -draw "path 'M 50,20 C 40,120 90,140 96,170'" -draw "path 'M 142,20 C 152,120 102,140 96,170'" \
  -stroke "#c8d0d8" -strokewidth 14 -draw "line 46,18 58,18" -draw "line 134,18 146,18" \
  -fill "#b8c4cc" -stroke "#5a6a78" -strokewidth 5 -draw "circle 96,206 96,248" \
  -fill "#dfe6ea" -stroke none -draw "circle 96,206 96,226"
png "$out/textures/oxygen_mask.png" -size 160x128 xc:none -fill none -stroke "#5a8aa8" -strokewidth 6 \
  -draw "line 6,60 40,54" -draw "line 154,60 120,54" \
  -fill "rgba(200,235,255,0.85)" -stroke "#7ab0d0" -strokewidth 4 \
  -draw "path 'M 80,8 C 130,8 136,70 122,96 C 110,118 50,118 38,96 C 24,70 30,8 80,8 Z'" \
  -fill "#7ab0d0" -stroke none -draw "circle 80,78 80,92"
png "$out/textures/xray.png" -size 192x192 xc:none -fill "#d8dde2" -stroke "#7a8894" -strokewidth 6 \
  -draw "roundrectangle 8,8 184,184 22,22" -fill "#1c2c48" -stroke none -draw "roundrectangle 30,30 162,150 10,10" \
  -stroke "#e8f0ff" -strokewidth 8 -draw "line 96,50 96,132" -draw "line 70,70 122,70" -draw "line 74,96 118,96" \
  -fill "#e05050" -stroke none -draw "circle 150,168 150,176"
png "$out/textures/medicine_spoon.png" -size 96x256 xc:none -fill "#c8d0d8" -stroke "#7a8894" -strokewidth 4 \
  -draw "ellipse 48,56 38,50 0,360" -draw "roundrectangle 40,100 56,248 8,8"
png "$out/textures/medicine.png" -size 64x48 xc:none -fill "#e0508a" -draw "ellipse 32,24 28,18 0,360" \
  -fill "rgba(255,255,255,0.7)" -draw "ellipse 22,16 8,5 0,360"
png "$out/textures/forceps.png" -size 64x256 xc:none -fill none -stroke "#dfe6ea" -strokewidth 9 \
  -draw "path 'M 32,250 L 12,24'" -draw "path 'M 32,250 L 52,24'" \
  -stroke "#9aa6b0" -strokewidth 3 -draw "line 16,70 22,70" -draw "line 42,70 48,70"
png "$out/textures/skeleton.png" -size 256x512 xc:none -fill "#eef4ff" -stroke none \
  -draw "circle 128,72 128,20" -fill "#1c2c48" -draw "circle 110,66 110,54" -draw "circle 146,66 146,54" \
  -fill "#eef4ff" -draw "roundrectangle 120,124 136,470 8,8" \
  -fill none -stroke "#eef4ff" -strokewidth 10 \
  -draw "path 'M 124,170 C 70,170 60,200 70,230'" -draw "path 'M 132,170 C 186,170 196,200 186,230'" \
  -draw "path 'M 124,220 C 66,220 56,250 66,282'" -draw "path 'M 132,220 C 190,220 200,250 190,282'" \
  -draw "path 'M 124,270 C 74,270 66,298 76,326'" -draw "path 'M 132,270 C 182,270 190,298 180,326'" \
  -draw "path 'M 80,180 L 26,210 L 20,150'" -draw "path 'M 176,170 L 232,196 L 238,136'" \
  -draw "path 'M 124,440 C 90,440 80,470 96,490'" -draw "path 'M 132,440 C 166,440 176,470 160,490'"
png "$out/textures/virus.png" -size 128x128 xc:none -fill "#58c040" \
  -draw "circle 64,10 64,2" -draw "circle 64,118 64,126" -draw "circle 10,64 2,64" -draw "circle 118,64 126,64" \
  -draw "circle 26,26 20,20" -draw "circle 102,26 108,20" -draw "circle 26,102 20,108" -draw "circle 102,102 108,108" \
  -stroke "#58c040" -strokewidth 8 -draw "line 64,10 64,118" -draw "line 10,64 118,64" \
  -draw "line 26,26 102,102" -draw "line 102,26 26,102" \
  -fill "#78e060" -stroke "#3a9028" -strokewidth 5 -draw "circle 64,64 64,28" \
  -fill "#1a3a12" -stroke none -draw "circle 52,58 52,52" -draw "circle 76,58 76,52" \
  -fill none -stroke "#1a3a12" -strokewidth 4 -draw "arc 50,66 78,86 200,340"
png "$out/textures/heart.png" -size 64x64 xc:none -fill "#e03048" \
  -draw "path 'M 32,58 C 8,40 2,26 8,16 C 14,4 28,6 32,18 C 36,6 50,4 56,16 C 62,26 56,40 32,58 Z'"
# One beat of a heart trace, swept across the monitor.
png "$out/textures/ekg_beat.png" -size 64x192 xc:none -fill none -stroke "#50f070" -strokewidth 5 \
  -draw "polyline 0,110 18,110 24,100 30,110 36,110 42,30 48,170 54,96 58,110 64,110"
doctor_icon() {  # name colour picture
  convert -size 128x128 xc:none -fill "$2" -draw "circle 64,64 64,6" \
    \( "$out/textures/$3.png" -resize 84x84 \) -gravity center -composite \
    -strip -define png:exclude-chunks=date,time "$out/textures/$1.png"
}
doctor_icon icon_thermometer "#f08a8a" thermometer
doctor_icon icon_stethoscope "#8ad0f0" stethoscope
doctor_icon icon_oxygen "#90e0c0" oxygen_mask
doctor_icon icon_xray "#a0a8f0" xray
doctor_icon icon_forceps "#606c90" forceps
doctor_icon icon_spoon "#f0c870" medicine_spoon

# ------------------------------------------------------------------ video

# Dreams: 12 frames each of 64x64, a small loop at 12 frames a second.
dream() {  # name sky thing
  mkdir -p "$out/video/$1"
  for f in $(seq 0 11); do
    x=$((10 + f * 4))
    y=$((32 + (f % 6 < 3 ? -(f % 3) * 3 : (f % 3) * 3 - 9)))
    png "$out/video/$1/frame-$(printf %02d "$f").png" -size 64x64 "xc:$2" -fill "$3" \
      -draw "circle $x,$y $((x + 7)),$y" -fill "rgba(255,255,255,0.8)" -draw "circle 13,13 16,13" \
      -draw "circle 50,18 52,18"
  done
}
dream dream1 "#1c2a5a" "#f0e070"
dream dream2 "#3a1c5a" "#70e0f0"
dream dream3 "#1c5a3a" "#f08080"

# Tutorials: 8 frames of 96x96 at 8 a second, looping: the tool's icon,
# small, rubbing over a cactus the way it is used: below its face, so the
# face shows; the shower and the brush go over the top of its head.
tutorial() {  # name icon motion(x|top|y|still)
  mkdir -p "$out/video/$1"
  convert "$out/textures/$2.png" -resize 40x40 "$tmp/tool.png"
  for f in $(seq 0 7); do
    swing=$(( (f < 4 ? f : 8 - f) * 8 - 16 ))
    case $3 in
      x) x=$((48 + swing)) y=66 ;;
      top) x=$((48 + swing)) y=22 ;;
      y) x=48 y=$((34 + swing)) ;;
      *) x=48 y=$((62 + (f % 2) * 2)) ;;
    esac
    png "$out/video/$1/frame-$(printf %02d "$f").png" -size 96x96 "xc:#dff0fa" \
      -fill "#4a9a42" -draw "roundrectangle 18,46 32,62 6,6" -draw "roundrectangle 64,40 78,58 6,6" \
      -fill "#5cae52" -draw "roundrectangle 30,22 66,92 16,16" -fill "#e8609a" -draw "circle 48,21 54,21" \
      -fill "#1c1c20" -draw "circle 41,44 43,44" -draw "circle 55,44 57,44" \
      -fill "#f0a0b0" -draw "circle 37,51 39,51" -draw "circle 59,51 61,51" \
      "$tmp/tool.png" -geometry "+$((x - 20))+$((y - 20))" -composite
  done
}
tutorial tutorial_sponge sponge x
tutorial tutorial_shower shower top
tutorial tutorial_towel towel x
tutorial tutorial_toothbrush toothbrush x
tutorial tutorial_shampo shampoo x
tutorial tutorial_hairdrayer hairdryer still
tutorial tutorial_hairbrush hairbrush y

# ------------------------------------------------------------------ icons

# The desktop's icon, at every size, has a tool of its own.
"$here/make-icons.sh" "$out/icons" >/dev/null

echo "assets written to $out"
