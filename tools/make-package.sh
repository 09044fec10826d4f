#!/bin/sh
# Builds the game's Debian package from a release build made with Debian's
# build flags (hardening included) and prints its path:
#
#   tools/make-package.sh [BUILD_DIR]      (default: build/package)
#
# The packaging is tools/cmake/package.cmake; in any release build directory
# `cpack -G DEB` makes the same package.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build/package"}
for tool in cmake cpack dpkg-buildflags dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || { echo "make-package: $tool is missing (tools/install-packages.sh)" >&2; exit 1; }
done

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Without -g: the package's program is stripped, and the build is quicker.
cflags=$(dpkg-buildflags --get CXXFLAGS | sed 's/\(^\| \)-g\( \|$\)/ /')
cppflags=$(dpkg-buildflags --get CPPFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DPRICKLET_TESTS=OFF -DPRICKLET_BENCH=OFF -DCMAKE_CXX_FLAGS="$cflags $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" ${JOBS:+-j "$JOBS"}
cd "$build"
cpack -G DEB >/dev/null
ls "$build"/pricklet_*.deb
