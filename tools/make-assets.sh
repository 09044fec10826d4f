#!/bin/sh
# Makes the game's sounds, textures and video frames from nothing: synthesised
# in Python, drawn with ImageMagick. The results are small and committed under
# assets/; run this again after changing it. The same input gives the same
# files (seeded noise, and no dates in the PNGs).
#
#   tools/make-assets.sh [OUTPUT_DIR]     (default: assets/ beside tools/)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/../assets"}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for tool in python3 convert; do
  command -v "$tool" >/dev/null || { echo "make-assets: $tool is missing (apt-get install python3 imagemagick)" >&2; exit 1; }
done

mkdir -p "$out/sounds" "$out/textures" "$out/video"
# png OUTPUT CONVERT-ARGUMENTS...
png() {
  target=$1
  shift
  convert "$@" -strip -define png:exclude-chunks=date,time "$target"
}
# twice OUTPUT CONVERT-ARGUMENTS...: the same picture at twice the size (the
# canvas, every -draw and every -geometry offset doubled), for the tutorials, which show the tools
# larger than their icons and would blur them scaled up.
twice() {
  target=$1
  shift
  prev='' first=1
  for a do
    if [ "$first" = 1 ]; then set --; first=0; fi
    case $prev in
      -draw) set -- "$@" "affine 2,0,0,2,0,0 $a" ;;
      -size) set -- "$@" "$(( ${a%x*} * 2 ))x$(( ${a#*x} * 2 ))" ;;
      -geometry) set -- "$@" "$(echo "$a" | awk -F+ '{ printf "+%d+%d", $2 * 2, $3 * 2 }')" ;;
      *) set -- "$@" "$a" ;;
    esac
    prev=$a
  done
  png "$target" "$@"
}

# ---------------------------------------------------------------- sounds

# Synthesised sample by sample (tools/make-sounds.py says how each is made).
python3 "$here/make-sounds.py" "$out/sounds"

# -------------------------------------------------------------- textures

# Tool icons, 128x128: a pictogram of each thing, flat colour with a dark
# outline of the same hue so that it reads on the pale tiles and the bar. The
# colours are the tools' own (the scenes tint nothing), and the tutorials
# below reuse these pictures.
ic() {  # name convert-arguments...
  name=$1
  shift
  png "$out/textures/$name.png" -size 128x128 xc:none -strokewidth 4 "$@"
  case " $* " in
    *" -distort "*) ;;  # turned about its middle, which doubling would move
    *) twice "$tmp/$name@2x.png" -size 128x128 xc:none -strokewidth 4 "$@" ;;
  esac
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
hand_kitchen() {  # png|twice OUTPUT
  "$1" "$2" -size 96x96 xc:none -fill "#262019" \
    -draw "roundrectangle 21,1 45,60 12,12" -draw "roundrectangle 19,40 85,94 18,18" -draw "ellipse 15,66 11,17 0,360" \
    -fill white -draw "roundrectangle 25,5 41,60 8,8" -draw "roundrectangle 23,44 81,90 14,14" \
    -draw "ellipse 17,66 7,13 0,360" -fill "#262019" -draw "line 53,48 53,62" -draw "line 66,48 66,62"
}
hand_kitchen png "$out/textures/hand_kitchen.png"
hand_kitchen twice "$tmp/hand_kitchen@2x.png"
# The kitchen's wall: a window onto a sunny garden between red curtains, on
# a sill, and a round clock at ten past ten.
png "$out/textures/kitchen_window.png" -size 288x240 xc:none \
  -fill "#d8c4a4" -draw "roundrectangle 20,206 268,226 6,6" \
  -fill "#f4f4f0" -draw "roundrectangle 36,14 252,210 8,8" \
  \( -size 184x168 gradient:"#8ccdf2"-"#e2f3fb" \) -geometry +52+28 -composite \
  -fill "#7cc46a" -draw "ellipse 100,204 90,30 180,360 ellipse 200,206 80,22 180,360" \
  -fill "#ffd84a" -draw "circle 188,66 188,46" \
  -fill white -draw "ellipse 96,62 24,11 0,360 ellipse 116,56 18,12 0,360 ellipse 132,64 20,9 0,360" \
  -fill "#f4f4f0" -draw "rectangle 140,28 148,196 rectangle 52,108 236,116" \
  -fill "#d84848" -draw "path 'M 14,6 L 74,6 C 70,60 56,120 84,196 L 14,196 Z'" \
  -draw "path 'M 274,6 L 214,6 C 218,60 232,120 204,196 L 274,196 Z'" \
  -fill "#f07070" -draw "path 'M 30,6 L 40,6 C 38,70 40,130 54,196 L 44,196 C 30,130 28,70 30,6 Z'" \
  -draw "path 'M 258,6 L 248,6 C 250,70 248,130 234,196 L 244,196 C 258,130 260,70 258,6 Z'" \
  -fill "#8a5a3a" -draw "roundrectangle 4,0 284,10 4,4"
png "$out/textures/kitchen_clock.png" -size 128x128 xc:none -fill "#d84848" -draw "circle 64,64 64,4" \
  -fill white -draw "circle 64,64 64,14" -stroke "#3a3030" -strokewidth 5 \
  -draw "line 64,18 64,28 line 64,100 64,110 line 18,64 28,64 line 100,64 110,64" -strokewidth 3 \
  -draw "line 87,24 84,30 line 104,41 98,44 line 104,87 98,84 line 87,104 84,98 line 41,104 44,98 line 24,87 30,84 line 24,41 30,44 line 41,24 44,30" \
  -strokewidth 6 -draw "line 64,64 40,50" -strokewidth 4 -draw "line 64,64 92,46" -stroke none -fill "#3a3030" -draw "circle 64,64 64,58"
# The trail the fruit's hint shows from the fruit up to the pet's mouth:
# white dots in the glove's ink, growing towards an arrowhead at the top;
# the scene stretches it to the way's length.
png "$out/textures/hint_trail.png" -size 72x256 xc:none -fill white -stroke "#262019" -strokewidth 5 \
  -draw "circle 36,234 36,224 circle 36,192 36,180 circle 36,148 36,134" \
  -draw "path 'M 36,8 L 66,62 L 48,62 L 48,104 L 24,104 L 24,62 L 6,62 Z'"
# Food round the pet's mouth and the mixed oatmeal in the bowl: soft-edged
# ellipses whose colour is the look itself; the sprites only tint them, so
# a white tint at alpha 0 shows nothing and white at alpha 1 the food.
png "$out/textures/mouth_kitchen.png" -size 96x48 xc:none -fill "#94542a" -draw "ellipse 48,24 40,17 0,360" \
  -blur 0x3 -fill "#6a3814" -draw "point 30,20 point 52,28 point 64,18 point 40,30 point 58,22"
# The mixed oatmeal: porridge filling the bowl's opening up to its rim, a
# lumpy mound in the middle where the heap stood, flakes of oats in it and a
# sheen of milk. The bowl's front wall covers its lower edge, so it reads as
# inside the bowl.
png "$out/textures/oatmeal_mixed.png" -size 256x72 xc:none -fill "#c49a5c" \
  -draw "ellipse 128,42 127,23 0,360 ellipse 128,31 70,23 0,360 circle 88,34 88,19 circle 168,33 168,20" \
  -fill "#e6c88e" -draw "ellipse 128,43 121,19 0,360 ellipse 128,32 64,19 0,360 circle 88,35 88,22 circle 168,34 168,23" \
  -fill "#f8ead0" -draw "ellipse 70,44 6,3 20,380 ellipse 98,24 7,3 -15,345 ellipse 120,38 6,3 30,390 ellipse 150,18 7,3 10,370 ellipse 172,40 6,3 -25,335 ellipse 196,48 6,3 15,375 ellipse 140,50 7,3 0,360 ellipse 40,46 6,3 -10,350 ellipse 218,44 5,2 20,380" \
  -fill "#b0824a" -draw "ellipse 80,38 4,2 0,360 ellipse 132,30 4,2 0,360 ellipse 160,46 4,2 0,360 ellipse 110,18 3,2 0,360 ellipse 188,40 4,2 0,360 ellipse 54,48 3,2 0,360" \
  -fill "rgba(255,255,255,0.55)" -draw "ellipse 112,16 14,4 -10,350 ellipse 60,40 12,3 0,360"

# Pictures of things the scenes still build from shapes: a mirror, a room's
# sign board, four fruits and the oatmeal bowl, each drawn
# whole at a size that stays sharp at 1080 pixels across.
# The mirror: pale glass in a chrome frame with two streaks of reflection.
png "$out/textures/mirror.png" -size 256x320 xc:none -fill "#9aa4b0" -stroke "#5c6672" -strokewidth 6 \
  -draw "roundrectangle 8,8 248,312 60,60" -stroke none \
  \( -size 212x276 gradient:"#eaf6fc"-"#a8cde4" \( -size 212x276 xc:black -fill white -draw "roundrectangle 0,0 211,275 48,48" \) \
     -alpha off -compose CopyOpacity -composite \) -geometry +22+22 -compose over -composite \
  -fill "rgba(255,255,255,0.75)" -draw "polygon 64,40 104,40 44,170 32,124" -draw "polygon 120,40 140,40 56,218 48,196" \
  -fill "rgba(255,255,255,0.45)" -draw "polygon 200,220 214,200 150,290 130,290"
# A room's sign board: a white panel in a frame with a bevel and two nails,
# white-based so that each room tints it its colour; the name goes on top.
png "$out/textures/sign_board.png" -size 512x160 xc:none -fill "#8c8c8c" -draw "roundrectangle 4,8 508,156 34,34" \
  -fill "#bdbdbd" -draw "roundrectangle 4,4 508,150 34,34" -fill "#ececec" -draw "roundrectangle 20,18 492,136 24,24" \
  -fill white -draw "roundrectangle 26,22 486,128 20,20" -fill "#f6f6f6" -draw "rectangle 36,100 476,126" \
  -fill "#6a6a6a" -draw "circle 44,76 50,76 circle 468,76 474,76" -fill "#d8d8d8" -draw "circle 43,75 45,75 circle 467,75 469,75"
# The fruits, each about 230 pixels across, by their shapes: a round apple
# with a leaf, a curved banana, a strawberry with seeds and leaves, a bunch
# of grapes.
png "$out/textures/fruit_apple.png" -size 256x256 xc:none -fill "#b8202c" \
  -draw "path 'M 128,66 C 168,36 236,54 236,128 C 236,200 188,244 150,236 C 140,234 134,230 128,230 C 122,230 116,234 106,236 C 68,244 20,200 20,128 C 20,54 88,36 128,66 Z'" \
  -fill "#e03a3e" -draw "path 'M 128,74 C 164,48 224,64 224,130 C 224,190 184,228 150,222 C 140,220 134,218 128,218 C 122,218 116,220 106,222 C 72,228 32,190 32,130 C 32,64 92,48 128,74 Z'" \
  -fill "rgba(255,255,255,0.6)" -draw "ellipse 78,104 14,30 20,380" \
  -fill "#6a4020" -draw "path 'M 124,72 C 122,50 126,30 136,14 L 144,18 C 136,32 132,50 134,72 Z'" \
  -fill "#4caa3a" -stroke "#2e7a22" -strokewidth 3 -draw "path 'M 140,36 C 160,12 200,14 214,24 C 196,44 164,50 140,36 Z'"
png "$out/textures/fruit_banana.png" -size 256x256 xc:none -fill "#c8a010" \
  -draw "path 'M 40,70 C 40,170 120,230 226,176 L 232,190 C 110,260 20,190 24,70 Z'" \
  -fill "#f6d23a" -stroke "#b89010" -strokewidth 4 \
  -draw "path 'M 30,64 C 34,60 44,60 46,66 C 52,160 130,210 222,166 C 230,164 236,172 230,180 C 120,246 26,180 30,64 Z'" \
  -stroke none -fill "#fff0a0" -draw "path 'M 50,86 C 60,150 110,190 180,188 C 110,182 66,150 50,86 Z'" \
  -fill "#5a3a10" -draw "roundrectangle 28,44 46,68 5,5 circle 230,174 236,174"
png "$out/textures/fruit_strawberry.png" -size 256x256 xc:none -fill "#c0182c" \
  -draw "path 'M 128,244 C 80,220 22,150 30,96 C 36,60 80,52 128,64 C 176,52 220,60 226,96 C 234,150 176,220 128,244 Z'" \
  -fill "#ee3448" -draw "path 'M 128,232 C 86,210 38,148 42,100 C 46,70 84,64 128,76 C 172,64 210,70 214,100 C 218,148 170,210 128,232 Z'" \
  -fill "#ffe27a" -draw "ellipse 80,110 4,6 0,360 ellipse 120,104 4,6 0,360 ellipse 160,108 4,6 0,360 ellipse 196,118 4,6 0,360 ellipse 62,140 4,6 0,360 ellipse 100,138 4,6 0,360 ellipse 140,136 4,6 0,360 ellipse 180,140 4,6 0,360 ellipse 84,168 4,6 0,360 ellipse 124,166 4,6 0,360 ellipse 164,168 4,6 0,360 ellipse 106,196 4,6 0,360 ellipse 146,196 4,6 0,360 ellipse 126,220 3,5 0,360" \
  -fill "rgba(255,255,255,0.45)" -draw "ellipse 70,100 10,22 30,390" \
  -fill "#3e9a2e" -stroke "#25661a" -strokewidth 3 \
  -draw "path 'M 128,74 L 70,60 L 104,50 L 84,22 L 122,42 L 128,10 L 136,42 L 172,22 L 152,50 L 188,60 Z'"
grapes=""
for g in "96 90" "136 86" "176 92" "76 126" "116 124" "156 124" "196 128" "96 160" "136 160" "176 162" "114 194" "154 194" "134 226"; do
  set -- $g
  grapes="$grapes fill #5a2a80 circle $1,$2 $(( $1 + 22 )),$2 fill #8a4ac0 circle $(( $1 - 2 )),$(( $2 - 2 )) $(( $1 + 17 )),$(( $2 - 2 )) fill rgba(255,255,255,0.6) circle $(( $1 - 8 )),$(( $2 - 9 )) $(( $1 - 3 )),$(( $2 - 9 ))"
done
png "$out/textures/fruit_grapes.png" -size 256x256 xc:none -draw "$grapes" \
  -fill "#6a4020" -draw "path 'M 132,70 C 130,50 136,30 150,16 L 158,22 C 146,34 140,52 142,70 Z'" \
  -fill "#4caa3a" -stroke "#2e7a22" -strokewidth 3 -draw "path 'M 150,40 C 176,16 220,22 232,40 C 210,64 174,64 150,40 Z'"
# The oatmeal bowl, in two pictures of the same frame: the whole bowl,
# empty, its opening showing the pale glaze inside; and its front wall with
# the near half of the rim, which the scene puts in front of what the bowl
# holds (the milk, the heap, the mixed oatmeal) so that they are inside it.
png "$tmp/bowl_front.png" -size 320x224 xc:none \
  -fill "#2e6aa8" -draw "path 'M 8,83 A 152,35 0 0,0 312,83 C 308,164 242,208 160,208 C 78,208 12,164 8,83 Z'" \
  -draw "roundrectangle 106,196 214,218 8,8" \
  -fill "#4a90d8" -draw "path 'M 12,83 A 148,31 0 0,0 308,83 C 304,160 240,202 160,202 C 80,202 16,160 12,83 Z'" \
  -fill "#f2f7fc" -draw "path 'M 26,132 C 80,156 240,156 294,132 C 290,140 286,146 282,152 C 230,170 90,170 38,152 C 34,146 30,140 26,132 Z'" \
  -fill "#e04848" -draw "circle 70,150 70,144 circle 120,160 120,154 circle 160,162 160,156 circle 200,160 200,154 circle 250,150 250,144" \
  -fill "#7ab8f0" -draw "path 'M 30,118 C 40,150 70,176 104,188 C 70,184 40,160 30,118 Z'" \
  -fill "#a8d2f6" -draw "path 'M 12,83 A 148,31 0 0,0 308,83 L 300,83 A 140,26 0 0,1 20,83 Z'"
cp "$tmp/bowl_front.png" "$out/textures/bowl_front.png"
png "$out/textures/bowl.png" -size 320x224 xc:none -fill "#2e6aa8" -draw "ellipse 160,83 152,35 0,360" \
  -fill "#a8d2f6" -draw "ellipse 160,83 148,31 0,360" -fill "#8fbfe8" -draw "ellipse 160,83 140,26 0,360" \
  -fill "#d6eaf9" -draw "ellipse 160,92 124,17 0,360" "$tmp/bowl_front.png" -composite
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
# A drop of water, point up, with a dark rim and a glint, for the shower's
# water and the drops it leaves on the pet (the particles draw it square).
png "$out/textures/water_drop.png" -size 64x64 xc:none -fill "#4aa8f0" -stroke "#0d4f8c" -strokewidth 5 \
  -draw "path 'M 32,4 C 32,4 50,30 50,42 A 18,18 0 1,1 14,42 C 14,30 32,4 32,4 Z'" \
  -fill "rgba(255,255,255,0.9)" -stroke none -draw "ellipse 25,42 4,8 0,360"
png "$out/textures/towel_folded.png" -size 100x70 xc:none -fill "#f08cb4" -draw "roundrectangle 2,2 97,67 10,10" \
  -fill "#fbd0e2" -draw "rectangle 2,24 97,32" -draw "rectangle 2,44 97,50"
png "$out/textures/towel_open.png" -size 140x110 xc:none -fill "#f08cb4" -draw "roundrectangle 2,2 137,107 8,8" \
  -fill "#fbd0e2" -draw "rectangle 2,86 137,94" -fill "#e070a0" -draw "rectangle 12,2 20,107" -draw "rectangle 119,2 127,107"
brush() {  # name paste-colour
  for make in png twice; do
    if [ "$make" = png ]; then file="$out/textures/$1.png"; else file="$tmp/$1@2x.png"; fi
    "$make" "$file" -size 160x40 xc:none -fill "#40c0b0" -draw "roundrectangle 30,16 158,26 5,5" \
      -fill "#2a9a8c" -draw "roundrectangle 0,14 34,28 4,4" -fill white -draw "rectangle 2,4 32,14" \
      -fill "$2" -draw "roundrectangle 0,0 34,9 4,4"
  done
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
# The bedroom's rocking hint: a swing arrow as wide as the hand's swing,
# heads at both ends, along an arc over the fingertip, and under it the same hand in five pictures leaning
# from left to right about its fingertip (the hint swings it and shows the
# lean that goes with where it is).
png "$out/textures/rock_arrow.png" -size 340x80 xc:none \
  -fill none -stroke "#8a5a3a" -strokewidth 14 -draw "arc 24,-120 316,60 30,150" \
  -stroke white -strokewidth 8 -draw "arc 24,-120 316,60 30,150" \
  -fill white -stroke "#8a5a3a" -strokewidth 3 -draw "polygon 2,4 46,14 12,50" -draw "polygon 338,4 294,14 328,50"
i=0
for lean in -16 -8 0 8 16; do
  png "$out/textures/hand_rock_$i.png" -size 200x200 xc:none -fill "#ffe0c0" -stroke "#8a5a3a" -strokewidth 5 \
    -draw "roundrectangle 78,20 122,130 22,22" -draw "roundrectangle 50,90 160,185 35,35" \
    -virtual-pixel transparent -distort SRT "100,22 1 $lean"
  i=$((i + 1))
done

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
# The X-ray viewer, 200 pixels a unit (drawn 2 x 2.8 units): a tall dark
# screen, the X-ray view's own colour, showing the skeleton's head just as the
# X-ray camera will. At its work point the screen's middle is where the room's
# camera zooms in, so the zoom ends on the screen and the X-ray view takes up
# the same picture. The skeleton (2.8 x 5.6 units, its top at y 1.9) sits 1.1
# units under the viewer's top and 0.4 left of its left edge.
convert "$out/textures/skeleton.png" -resize 560x1120 "$tmp/skeleton_200.png"
convert -size 328x440 xc:"#0d172e" "$tmp/skeleton_200.png" -geometry -116+190 -composite \
  \( -size 328x440 xc:black -fill white -draw "roundrectangle 0,0 327,439 18,18" \) \
  -alpha off -compose CopyOpacity -composite "$tmp/xray_screen.png"
png "$out/textures/xray.png" -size 400x560 xc:none -fill "#d8dde2" -stroke "#7a8894" -strokewidth 10 \
  -draw "roundrectangle 8,8 392,552 40,40" -stroke none -fill "#b8c0c8" -draw "roundrectangle 30,24 370,476 24,24" \
  "$tmp/xray_screen.png" -geometry +36+30 -compose over -composite \
  -fill "#7a8894" -draw "roundrectangle 120,500 250,520 8,8" -fill "#e05050" -draw "circle 310,510 310,524"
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

# Dreams: 12 frames each at 12 a second, looping, drawn at 270 pixels (the
# bubble's screen is 270 of the 1080-wide reference) and cut to a disc with
# a soft rim, so that each fits the round bubble it plays in.
cos12() { case $(( $1 % 12 )) in 0) echo 100 ;; 1 | 11) echo 87 ;; 2 | 10) echo 50 ;; 3 | 9) echo 0 ;; 4 | 8) echo -50 ;; 5 | 7) echo -87 ;; 6) echo -100 ;; esac; }
sin12() { cos12 $(( $1 + 9 )); }
convert -size 270x270 xc:black -fill white -draw "circle 135,135 135,7" -blur 0x3 "$tmp/dream_mask.png"
dream_frame() {  # name frame convert-arguments... (drawn on a 270x270 canvas)
  name=$1 f=$2
  shift 2
  mkdir -p "$out/video/$name"
  convert -size 270x270 "$@" "$tmp/dream_mask.png" -alpha off -compose CopyOpacity -composite "$tmp/dream.png"
  png "$out/video/$name/frame-$(printf %02d "$f").png" "$tmp/dream.png" -depth 8
}
# The moon: a crescent rocking in a night sky, stars twinkling by turns, a
# sheep hopping over a fence below.
for f in $(seq 0 11); do
  rock=$(( 8 * $(sin12 $f) / 100 ))
  hop=$(( f > 3 && f < 9 ? (f - 3) * (9 - f) * 5 : 0 ))
  sx=$(( 40 + f * 16 ))
  stars=""
  for s in "60 70" "200 60" "110 40" "230 140" "40 150" "160 110"; do
    set -- $s
    r=$(( ($1 / 10 + f) % 3 == 0 ? 5 : 3 ))
    stars="$stars circle $1,$2 $(( $1 + r )),$2"
  done
  dream_frame dream1 "$f" "gradient:#101a4a-#2c3f86" -fill "#fff6c0" -draw "$stars" \
    -fill "#f6e27a" -draw "push graphic-context translate 170,95 rotate $rock circle 0,0 0,44 pop graphic-context" \
    -fill "#19265e" -draw "push graphic-context translate 170,95 rotate $rock circle 18,-10 18,30 pop graphic-context" \
    -fill "#2f6a3a" -draw "ellipse 135,270 190,60 0,360" \
    -fill "#c89058" -draw "rectangle 122,200 128,235 rectangle 148,200 154,235 rectangle 116,208 160,213 rectangle 116,222 160,227" \
    -fill white -stroke "#8a8aa0" -strokewidth 2 \
    -draw "ellipse $sx,$(( 205 - hop )) 20,14 0,360 circle $(( sx - 12 )),$(( 200 - hop )) $(( sx - 6 )),$(( 200 - hop ))" \
    -fill "#303040" -stroke none -draw "circle $(( sx + 18 )),$(( 200 - hop )) $(( sx + 27 )),$(( 200 - hop ))" \
    -draw "rectangle $(( sx - 10 )),$(( 216 - hop )) $(( sx - 6 )),$(( 228 - hop )) rectangle $(( sx + 6 )),$(( 216 - hop )) $(( sx + 10 )),$(( 228 - hop ))" \
    -fill white -draw "circle $(( sx + 21 )),$(( 198 - hop )) $(( sx + 23 )),$(( 198 - hop ))"
done
# The bubbles: soap bubbles rising through a violet dusk, wobbling, each
# round again from below.
for f in $(seq 0 11); do
  bubbles=""
  for b in "50 0 26" "120 90 18" "190 40 30" "90 150 14" "220 200 20" "150 220 24" "30 110 16"; do
    set -- $b
    y=$(( 290 - ($2 + f * 290 / 12) % 340 ))
    x=$(( $1 + 8 * $(sin12 $(( f + $2 / 30 ))) / 100 ))
    bubbles="$bubbles fill rgba(255,255,255,0.25) stroke rgba(230,240,255,0.95) circle $x,$y $(( x + $3 )),$y fill rgba(255,255,255,0.9) stroke none ellipse $(( x - $3 / 3 )),$(( y - $3 / 3 )) $(( $3 / 4 + 1 )),$(( $3 / 6 + 1 )) 0,360"
  done
  dream_frame dream2 "$f" "gradient:#3a1c6a-#c070b0" -strokewidth 3 -draw "$bubbles"
done
# The garden: flowers swaying on a green hill under the sun, a butterfly
# fluttering across.
for f in $(seq 0 11); do
  sway=$(( 6 * $(sin12 $f) / 100 ))
  bx=$(( 30 + f * 18 )) by=$(( 125 + 14 * $(sin12 $(( f * 2 ))) / 100 ))
  wing=$(( f % 2 == 0 ? 16 : 7 ))
  flowers=""
  for fl in "50 200 #f06080" "100 215 #ffd040" "160 205 #f0a0e0" "215 210 #ff8040"; do
    set -- $fl
    flowers="$flowers stroke #2f8a3a stroke-width 4 line $1,$(( $2 + 50 )) $(( $1 + sway )),$2 stroke none fill $3 circle $(( $1 + sway - 9 )),$2 $(( $1 + sway - 2 )),$2 circle $(( $1 + sway + 9 )),$2 $(( $1 + sway + 16 )),$2 circle $(( $1 + sway )),$(( $2 - 9 )) $(( $1 + sway + 7 )),$(( $2 - 9 )) circle $(( $1 + sway )),$(( $2 + 9 )) $(( $1 + sway + 7 )),$(( $2 + 9 )) fill #fff4b0 circle $(( $1 + sway )),$2 $(( $1 + sway + 5 )),$2"
  done
  dream_frame dream3 "$f" "gradient:#8fd4f8-#d8f2ff" -fill "#fff070" -draw "circle 200,70 200,42" \
    -fill "#5cb848" -draw "ellipse 135,290 200,90 0,360" -draw "$flowers" \
    -fill "#e050a0" -draw "ellipse $(( bx - 8 )),$by 8,$wing 0,360 ellipse $(( bx + 8 )),$by 8,$wing 0,360" \
    -fill "#402030" -draw "ellipse $bx,$by 3,9 0,360"
done

# Tutorials: 8 frames at 8 a second, looping, drawn at the size the panel
# shows them: 600x600 of the 1080x1920 reference, 300 pixels on a 540x960
# screen. The drawing is laid out in those 300; tscale=2 draws it at 600,
# sharp at 1080x1920 (and scaled down on a smaller screen). The room holds
# the 56 frames as their PNG files (2 MB in all) and decodes only the one on
# screen (1.4 MB), where decoding them all would take 80 MB.
tscale=2
# tdraw OUTPUT CONVERT-ARGUMENTS...: png at the tutorials' scale.
tdraw() { if [ "$tscale" = 2 ]; then twice "$@"; else png "$@"; fi; }
# A picture for the tutorials, from its twice-size drawing: picture NAME
# SIZE [CONVERT-ARGUMENTS...], SIZE in the 300-pixel layout.
picture() {
  name=$1 size=$(( $2 * tscale ))
  shift 2
  convert "$tmp/$name@2x.png" "$@" -resize "${size}x${size}" "$tmp/$name.png"
}
# Each loop shows the cactus as the game models it, the finger as a glove
# whose tip is the pointer, and the tool where the room holds it relative to
# the finger, doing what the room counts.

# The cactus, its body U pixels wide (the game's unit), standing with its
# soil line at BASE; x is mirrored, as the pet faces us. MVG on stdout.
pet_mvg() {  # cx base U
  awk -v cx="$1" -v b="$2" -v u="$3" 'function X(x) { return cx - x * u } function Y(y) { return b - y * u }
  BEGIN {
    printf "stroke #3a7446 stroke-width %.1f fill #5cab6c ", u * 0.025
    printf "push graphic-context translate %.1f,%.1f rotate 25 ellipse 0,0 %.1f,%.1f 0,360 pop graphic-context ", X(0.62), Y(1.05), 0.15 * u, 0.3 * u
    printf "push graphic-context translate %.1f,%.1f rotate -25 ellipse 0,0 %.1f,%.1f 0,360 pop graphic-context ", X(-0.62), Y(1.2), 0.15 * u, 0.3 * u
    printf "roundrectangle %.1f,%.1f %.1f,%.1f %.1f,%.1f ", X(0.5), Y(1.9), X(-0.5), Y(-0.3), 0.5 * u, 0.5 * u
    printf "stroke none fill #7cc48a ellipse %.1f,%.1f %.1f,%.1f 0,360 ", X(0.22), Y(1.55), 0.1 * u, 0.22 * u
    # Spines, cream ticks pointing out from the sides.
    printf "stroke #f4ecc4 stroke-width %.1f ", u * 0.03
    for (i = 0; i < 4; i++) {
      y = 0.45 + 0.3 * i
      printf "line %.1f,%.1f %.1f,%.1f line %.1f,%.1f %.1f,%.1f ", X(0.47), Y(y), X(0.58), Y(y + 0.04), X(-0.47), Y(y + 0.12), X(-0.58), Y(y + 0.16)
    }
    printf "line %.1f,%.1f %.1f,%.1f line %.1f,%.1f %.1f,%.1f ", X(0.2), Y(0.35), X(0.25), Y(0.28), X(-0.25), Y(0.6), X(-0.3), Y(0.53)
    # The flower on the head, a little to the left.
    printf "stroke #b83a6a stroke-width %.1f fill #f273a6 ellipse %.1f,%.1f %.1f,%.1f 0,360 ", u * 0.02, X(0.18), Y(1.9), 0.19 * u, 0.11 * u
    printf "stroke none fill #ffd84c ellipse %.1f,%.1f %.1f,%.1f 0,360 ", X(0.18), Y(1.99), 0.07 * u, 0.045 * u
    # The face: eyes with a shine, cheeks, a small mouth.
    printf "fill #16161a ellipse %.1f,%.1f %.1f,%.1f 0,360 ellipse %.1f,%.1f %.1f,%.1f 0,360 ", X(0.2), Y(1.3), 0.075 * u, 0.1 * u, X(-0.2), Y(1.3), 0.075 * u, 0.1 * u
    printf "fill white circle %.1f,%.1f %.1f,%.1f circle %.1f,%.1f %.1f,%.1f ", X(0.18), Y(1.34), X(0.18) + 0.03 * u, Y(1.34), X(-0.22), Y(1.34), X(-0.22) + 0.03 * u, Y(1.34)
    printf "fill #f78c9c ellipse %.1f,%.1f %.1f,%.1f 0,360 ellipse %.1f,%.1f %.1f,%.1f 0,360 ", X(0.33), Y(1.11), 0.07 * u, 0.04 * u, X(-0.33), Y(1.11), 0.07 * u, 0.04 * u
    printf "fill #74181e ellipse %.1f,%.1f %.1f,%.1f 0,360 ", X(0), Y(1.03), 0.12 * u, 0.04 * u
  }'
}

# Foam: the first COUNT bubbles of a list of "x:y:r" in the pet's units,
# see-through with a pale rim and a shine, of different sizes.
foam_mvg() {  # cx base U count bubbles...
  cx=$1 base=$2 u=$3 count=$4
  shift 4
  echo "$@" | tr ' ' '\n' | head -n "$count" | awk -F: -v cx="$cx" -v b="$base" -v u="$u" '{
    x = cx - $1 * u; y = b - $2 * u; r = $3 * u
    printf "fill rgba(255,255,255,0.72) stroke rgba(150,190,225,0.95) stroke-width 1.5 circle %.1f,%.1f %.1f,%.1f ", x, y, x + r, y
    printf "fill white stroke none circle %.1f,%.1f %.1f,%.1f ", x - r * 0.35, y - r * 0.35, x - r * 0.35 + r * 0.25, y - r * 0.35
  }'
}
# Where the room's foam stands: over the body below the face, and in two
# rings round the flower.
body_foam="0.1:0.55:0.12 -0.15:0.4:0.1 0.3:0.35:0.09 -0.32:0.7:0.1 0.05:0.78:0.09 0.3:0.7:0.11
-0.05:0.25:0.1 0.25:0.12:0.08 -0.3:0.15:0.08 0.38:0.95:0.07 -0.38:0.98:0.08 0.15:0.95:0.06
-0.2:0.9:0.07 0.0:0.05:0.07 -0.1:0.6:0.06 0.2:0.5:0.06"
hair_foam="0.42:1.86:0.1 0.18:1.78:0.09 -0.06:1.85:0.11 0.52:1.98:0.08 -0.16:1.99:0.09 0.3:1.75:0.07
0.02:2.06:0.08 0.36:2.08:0.08 0.18:2.12:0.07 -0.1:1.74:0.07 0.48:1.76:0.06 0.6:1.88:0.06"
# Water drops on the body, where the room puts them, bright enough to see.
drops_mvg() {  # cx base U count
  echo "0.45:1.4 -0.45:1.2 0.3:0.6 -0.3:0.7" | tr ' ' '\n' | head -n "$4" | awk -F: -v cx="$1" -v b="$2" -v u="$3" '{
    x = cx - $1 * u; y = b - $2 * u; r = 0.07 * u
    printf "fill #3aa8f0 stroke #1a5e9e stroke-width 1.5 path %cM %.1f,%.1f C %.1f,%.1f %.1f,%.1f %.1f,%.1f A %.1f,%.1f 0 1,1 %.1f,%.1f C %.1f,%.1f %.1f,%.1f %.1f,%.1f Z%c ", 39, x, y - 2.2 * r, x, y - 2.2 * r, x + r, y - 0.6 * r, x + r, y, r, r, x - r, y, x - r, y - 0.6 * r, x, y - 2.2 * r, x, y - 2.2 * r, 39
    printf "fill white stroke none circle %.1f,%.1f %.1f,%.1f ", x - r * 0.35, y - r * 0.1, x - r * 0.1, y - r * 0.1
  }'
}

# cos and sin of f eighths of a turn, in hundredths: the loops' motions.
cos8() { case $(( $1 % 8 )) in 0) echo 100 ;; 1 | 7) echo 71 ;; 2 | 6) echo 0 ;; 3 | 5) echo -71 ;; 4) echo -100 ;; esac; }
sin8() { cos8 $(( $1 + 6 )); }

# The room behind: pale tiles and the tub's blue front below the pet.
tutorial_room() {  # output cx base U
  tdraw "$1" -size 300x300 xc:"#d4ebf5" -fill none -stroke "#bcd8e6" -strokewidth 2 \
    -draw "line 0,60 300,60 line 0,120 300,120 line 0,180 300,180 line 0,240 300,240" \
    -draw "line 60,0 60,300 line 120,0 120,300 line 180,0 180,300 line 240,0 240,300" \
    -stroke none -draw "$(pet_mvg "$2" "$3" "$4")" -fill "#4a90d8" -draw "rectangle 0,$(( $3 - 4 )) 300,300" \
    -fill "#7ab8f0" -draw "rectangle 0,$(( $3 - 4 )) 300,$(( $3 + 2 ))"
}
# The finger: the kitchen's glove, its fingertip (a third across, at the top)
# on the pointer; on the head it comes down from above, clear of the face.
convert "$tmp/hand_kitchen@2x.png" -resize $(( 60 * tscale ))x "$tmp/finger.png"
convert "$tmp/hand_kitchen@2x.png" -resize $(( 60 * tscale ))x -flip "$tmp/finger_down.png"
convert "$tmp/hand_kitchen@2x.png" -resize $(( 48 * tscale ))x -flip "$tmp/finger_down_small.png"
finger() {  # x y: the -composite arguments for the glove at the pointer (x, y)
  echo "$tmp/finger.png -geometry +$(( $1 - 21 ))+$(( $2 - 1 )) -composite"
}
finger_down() {  # x y [small]
  if [ $# -gt 2 ]; then
    echo "$tmp/finger_down_small.png -geometry +$(( $1 - 16 ))+$(( $2 - 47 )) -composite"
  else
    echo "$tmp/finger_down.png -geometry +$(( $1 - 21 ))+$(( $2 - 59 )) -composite"
  fi
}
frame() { echo "$out/video/$1/frame-0$2.png"; }
# A frame, in 8 bits a channel: flat colours need no more.
tpng() { tdraw "$@" -depth 8; }
# A frame of a tool held over the room: the drawing, then the tool's
# picture centred at (x, y), then the finger's -composite arguments.
held() {  # video frame room mvg picture x y half-size finger-arguments...
  video=$1 f=$2 room=$3 mvg=$4 picture=$5 tx=$6 ty=$7 half=$8
  shift 8
  tpng "$(frame "$video" "$f")" "$room" -draw "$mvg" "$picture" -geometry "+$(( tx - half ))+$(( ty - half ))" -composite "$@"
}

mkdir -p "$out/video/tutorial_sponge" "$out/video/tutorial_shower" "$out/video/tutorial_towel" \
  "$out/video/tutorial_toothbrush" "$out/video/tutorial_shampo" "$out/video/tutorial_hairdrayer" \
  "$out/video/tutorial_hairbrush"

# The sponge: rubbed in circles over the body below the face, the foam
# growing where it goes.
tutorial_room "$tmp/room_big.png" 150 285 110
picture sponge 70
for f in 0 1 2 3 4 5 6 7; do
  x=$(( 150 + 34 * $(cos8 $f) / 100 )) y=$(( 215 + 16 * $(sin8 $f) / 100 ))
  held tutorial_sponge $f "$tmp/room_big.png" "$(foam_mvg 150 285 110 $(( 2 + f * 2 )) $body_foam)" \
    "$tmp/sponge.png" $x $y 35 $(finger $x $y)
done

# The shower: its head held over the pet and moved from side to side, the
# water rinsing the foam off the head and body.
tutorial_room "$tmp/room_shower.png" 150 290 90
picture shower 100 -crop 256x140+0+0 +repage
for f in 0 1 2 3 4 5 6 7; do
  x=$(( 150 + 40 * $(cos8 $f) / 100 ))
  rain=""
  for k in 0 1 2 3 4; do
    rx=$(( x - 28 + k * 14 )) ry=$(( 75 + (f * 23 + k * 37) % 40 ))
    rain="$rain line $rx,$ry $(( rx + (k - 2) * 3 )),$(( ry + 26 )) line $rx,$(( ry + 70 )) $(( rx + (k - 2) * 4 )),$(( ry + 96 )) line $(( rx + 4 )),$(( ry + 140 )) $(( rx + 4 + (k - 2) * 4 )),$(( ry + 160 ))"
  done
  left=$(( 16 - f * 2 ))
  tpng "$(frame tutorial_shower $f)" "$tmp/room_shower.png" \
    -draw "$(foam_mvg 150 290 90 $left $body_foam) $(foam_mvg 150 290 90 $(( left * 3 / 4 )) $hair_foam)" \
    -fill none -stroke "rgba(60,150,230,0.85)" -strokewidth 3 -draw "$rain" \
    -stroke "#6a7888" -strokewidth 8 -draw "line $x,0 $x,22" \
    "$tmp/shower.png" -geometry "+$(( x - 50 ))+18" -composite $(finger $x 36)
done

# The towel: rubbed from side to side over the body, each rub drying a drop.
picture towel 80
for f in 0 1 2 3 4 5 6 7; do
  x=$(( 150 + 36 * $(cos8 $f) / 100 )) y=$(( 218 + 8 * $(sin8 $(( f * 2 ))) / 100 ))
  held tutorial_towel $f "$tmp/room_big.png" "$(drops_mvg 150 285 110 $(( 4 - f / 2 )))" \
    "$tmp/towel.png" $x $y 40 $(finger $x $y)
done

# The toothbrush: its head scrubbed along the grin, the finger just below
# the mouth (the room looks for the paste one unit above the pointer and
# holds the brush there, reaching to the right); the paste goes as it scrubs.
tutorial_room "$tmp/room_teeth.png" 150 260 80
picture toothbrush_bare 128
for f in 0 1 2 3 4 5 6 7; do
  x=$(( 150 + 12 * $(cos8 $(( f * 2 ))) / 100 )) y=178
  paste=$(( 7 - f * 3 / 4 ))
  tpng "$(frame tutorial_toothbrush $f)" "$tmp/room_teeth.png" \
    -fill "#ffffff" -stroke "#7fc8ef" -strokewidth 2 \
    -draw "ellipse 142,178 $(( paste + 1 )),$(( paste * 2 / 3 + 1 )) 0,360 ellipse 158,177 $(( paste )),$(( paste * 2 / 3 + 1 )) 0,360" \
    "$tmp/toothbrush_bare.png" -geometry "+$(( x - 13 ))+$(( y - 8 ))" -composite $(finger $(( x - 9 )) $(( y + 80 )))
done

# The shampoo: the finger rubs round the flower on the head, where the hair
# foam is, the bottle tipped beside it to the right; the foam grows round
# the flower.
tutorial_room "$tmp/room_head.png" 150 300 100
picture shampoo 56
convert "$tmp/shampoo.png" -background none -rotate -120 "$tmp/shampoo.png"
for f in 0 1 2 3 4 5 6 7; do
  x=$(( 132 + 44 * $(cos8 $f) / 100 )) y=$(( 110 + 16 * $(sin8 $f) / 100 ))
  held tutorial_shampo $f "$tmp/room_head.png" "$(foam_mvg 150 300 100 $(( 3 + f * 9 / 7 )) $hair_foam)" \
    "$tmp/shampoo.png" $(( x + 85 )) $(( y + 35 )) 38 $(finger_down $x $y)
done

# The hair dryer: the finger on the pet's head, the dryer held three units
# to its right and one below, blowing leftwards onto the pet.
tutorial_room "$tmp/room_small.png" 50 240 60
picture hairdryer 84 -flop
for f in 0 1 2 3 4 5 6 7; do
  x=74 y=$(( 150 + 8 * $(sin8 $f) / 100 ))
  dx=$(( x + 180 )) dy=$(( y + 60 ))
  tpng "$(frame tutorial_hairdrayer $f)" "$tmp/room_small.png" \
    -fill none -stroke "rgba(110,185,240,0.9)" -strokewidth 4 \
    -draw "stroke-linecap round stroke-dasharray 14 10 stroke-dashoffset $(( f * 6 )) path 'M $(( dx - 36 )),$(( dy - 30 )) Q $(( (dx + x) / 2 )),$(( dy - 50 )) $(( x + 8 )),$(( y - 14 ))' path 'M $(( dx - 36 )),$(( dy - 20 )) Q $(( (dx + x) / 2 )),$(( dy - 34 )) $(( x + 8 )),$(( y + 2 ))' path 'M $(( dx - 36 )),$(( dy - 10 )) Q $(( (dx + x) / 2 )),$(( dy - 18 )) $(( x + 8 )),$(( y + 18 ))'" \
    "$tmp/hairdryer.png" -geometry "+$(( dx - 42 ))+$(( dy - 42 ))" -composite $(finger_down $x $y small)
done

# The hair brush: the paddle of its icon, face on, its head under the
# fingertip as the room holds it, stroked from side to side over the top of
# the head.
picture hairbrush 110
for f in 0 1 2 3 4 5 6 7; do
  x=$(( 150 + 30 * $(cos8 $f) / 100 )) y=$(( 108 + 3 * $(sin8 $(( f * 2 ))) / 100 ))
  held tutorial_hairbrush $f "$tmp/room_head.png" \
    "fill none stroke rgba(255,255,255,0.85) stroke-width 3 stroke-linecap round arc $(( x - 70 )),$(( y - 30 )) $(( x - 30 )),$(( y - 4 )) 200,330" \
    "$tmp/hairbrush.png" $x $(( y + 19 )) 55 $(finger_down $x $y)
done

# ------------------------------------------------------------------ icons

# The desktop's icon, at every size, has a tool of its own.
"$here/make-icons.sh" "$out/icons" >/dev/null

echo "assets written to $out"
