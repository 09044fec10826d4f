#!/usr/bin/env bash
# tools/install-packages.sh for someone who is neither root nor has sudo: it
# installs nothing, says what to run instead, and fails.
#
#   install_packages_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The script beside a list naming a package no machine has, and a PATH with
# what it needs but sudo.
mkdir -p "$work/tools" "$work/bin"
cp "$source_dir/tools/install-packages.sh" "$work/tools/"
echo "pricklet-no-such-package" > "$work/tools/debian-packages.txt"
for tool in bash dirname dpkg-query grep id; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
chmod -R a+rX "$work"

status=0
out=$(setpriv --reuid=65534 --regid=65534 --clear-groups env PATH="$work/bin" \
  bash "$work/tools/install-packages.sh" 2>&1) || status=$?
[ "$status" -ne 0 ] || fail "it exited 0: $out"
grep -q "not root and no sudo" <<<"$out" || fail "no reason given: $out"
grep -q "apt-get install --no-install-recommends pricklet-no-such-package" <<<"$out" || fail "no command given: $out"
echo "ok"
