#!/usr/bin/env bash
# The browser build in one step: the libraries into their cache (built once
# from Debian's sources, reused while their versions stay), then the game as
# WebAssembly with its page, assets and icons into build/web/. Prints how long
# each half took. PRICKLET_WEB_JOBS caps the parallel jobs (default: all cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="${PRICKLET_WEB_JOBS:-$(nproc)}"
export PRICKLET_WEB_JOBS="$jobs"

started=$SECONDS
tools/web/deps.sh >/dev/null
deps=$((SECONDS - started))
mkdir -p build
cmake --preset web >build/web-configure.log 2>&1 || { cat build/web-configure.log >&2; exit 1; }
cmake --build --preset web -j "$jobs"
echo "web build: libraries ${deps} s, game $((SECONDS - started - deps)) s; the page is build/web/index.html"
