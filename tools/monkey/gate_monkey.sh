#!/bin/sh
# Ten minutes of the monkey on the title screen, whose parents' button puts up
# the grown-ups' check: random taps, holds, drags and keys must never get past
# it. Fails when a run passed the check, or when no run ever put it up (then
# the check was not tried at all).
# Usage: gate_monkey.sh MONKEY SCRATCH_DIR
set -eu
monkey=$1
dir=$2
rm -rf "$dir"
"$monkey" --scene Title --seed 29 --seconds 600 --keep "$dir"
asked=$(cat "$dir"/*/*/trace.jsonl 2>/dev/null | grep -c '"ev":"gate","op":"ask"' || true)
passed=$(cat "$dir"/*/*/trace.jsonl 2>/dev/null | grep -c '"ev":"gate","op":"passed"' || true)
echo "the check was put up $asked times and passed $passed times"
[ "$asked" -gt 0 ] || { echo "the monkey never put the check up" >&2; exit 1; }
[ "$passed" -eq 0 ] || { echo "the monkey got past the grown-ups' check" >&2; exit 1; }
rm -rf "$dir"
