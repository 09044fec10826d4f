#!/bin/sh
# Makes a mono 44.1 kHz WAV of synthetic speech, SECONDS long (10 by default),
# for the talk-back benchmark: audio-make-speech.sh OUT.wav [SECONDS]
set -eu
out=$1
seconds=${2:-10}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
espeak-ng -w "$tmp/voice.wav" \
  "Hello little cactus. How are you today? I watered you this morning, and the sun is shining through the window. \
Tell me a story about the desert, the wind and the stars."
# Loud enough to be heard by the loudness threshold, repeated to the length.
sox "$tmp/voice.wav" -r 44100 -c 1 "$out" repeat 2 trim 0 "$seconds" norm -3
