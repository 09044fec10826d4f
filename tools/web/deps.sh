#!/usr/bin/env bash
# Builds the libraries of the browser build from Debian's source packages with
# Debian's emscripten, into a prefix (include/, lib/, lib/pkgconfig/) that
# tools/cmake/web.cmake finds. The prefix is keyed by the source versions, the
# compiler's and this script's, so it is built once and reused until one of
# them changes; PRICKLET_WEB_DEPS names another prefix. Prints the prefix.
#
# The sources are the versions of the desktop's own -dev packages (so the two
# builds use the same libraries), fetched with `apt-get source` through a
# private apt configuration: the system's source lists and package lists are
# never touched.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
jobs="${PRICKLET_WEB_JOBS:-$(nproc)}"
log() { echo "web-deps: $*" >&2; }
started=$SECONDS

# Where another node comes first on PATH, Debian's emcc still needs its own
# node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
command -v emcc >/dev/null || { log "emcc is missing (apt-get install emscripten)"; exit 1; }
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake

# Source package <- the installed -dev package whose version it matches.
binaries=(libsdl2-dev libbox2d-dev libbullet-dev libsamplerate0-dev libsqlite3-dev libfreetype-dev
          libsdl2-ttf-dev libkissfft-dev libfmt-dev libstb-dev libtweeny-dev libcli11-dev nlohmann-json3-dev
          emscripten)
versions="$(dpkg-query -W -f='${source:Package} ${source:Version}\n' "${binaries[@]}")"
key="$( { echo "$versions"; cat "${BASH_SOURCE[0]}"; } | sha256sum | cut -c1-16)"
prefix="${PRICKLET_WEB_DEPS:-$root/build/web-deps/$key}"
mkdir -p "$prefix"
prefix="$(cd "$prefix" && pwd)"
work="$root/build/web-deps/work"

if [ "$(cat "$prefix/KEY" 2>/dev/null)" = "$key" ]; then
  log "reusing $prefix"
  echo "$prefix"
  exit 0
fi
# Built into a staging copy and moved into place at the end, so that a build
# using the prefix meanwhile never sees half of it.
stage="$work/stage"
dest="$stage$prefix"
rm -rf "$stage"
mkdir -p "$dest/include" "$dest/lib/pkgconfig" "$work/build"
ver() { awk -v p="$1" '$1 == p { print $2 }' <<<"$versions"; }

# --- The sources --------------------------------------------------------------
apt_dir="$work/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
: >"$apt_dir/sources.list"
# The system's Debian entries, as source entries.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && grep -q 'debian' "$f" || continue
  sed -e 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] || continue
  grep -E '^deb +[^ ]*debian' "$f" | sed -e 's/^deb /deb-src /' >>"$apt_dir/sources.list" || true
done
if ! ls "$apt_dir"/sources.list.d/*.sources >/dev/null 2>&1 && [ ! -s "$apt_dir/sources.list" ]; then
  echo "deb-src http://deb.debian.org/debian bookworm main" >>"$apt_dir/sources.list"
  echo "deb-src http://deb.debian.org/debian-security bookworm-security main" >>"$apt_dir/sources.list"
fi
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Dir::Cache::pkgcache="
          -o "Dir::Cache::srcpkgcache=" -o "APT::Sandbox::User=root")

sources=(libsdl2 box2d bullet libsamplerate sqlite3 freetype libsdl2-ttf kissfft)
declare -A srcdir
fetched=0
for p in "${sources[@]}"; do
  v="$(ver "$p")"
  upstream="${v#*:}"; upstream="${upstream%-*}"; upstream="${upstream%%+*}"
  d="$work/src/$p-$v"
  if [ ! -f "$d/.unpacked" ]; then
    if [ $fetched = 0 ]; then
      log "fetching the source lists"
      apt-get "${apt_opts[@]}" -qq update >&2
      fetched=1
    fi
    rm -rf "$d" && mkdir -p "$d"
    log "fetching $p $v"
    (cd "$d" && { apt-get "${apt_opts[@]}" -qq source "$p=$v" >&2 ||
                  { log "$p $v is gone from the archive, taking the current one"; apt-get "${apt_opts[@]}" -qq source "$p" >&2; }; })
    touch "$d/.unpacked"
  fi
  srcdir[$p]="$(find "$d" -mindepth 1 -maxdepth 1 -type d | head -1)"
done
log "sources ready after $((SECONDS - started)) s"

# --- The builds -----------------------------------------------------------------
# One CMake project of a source package, with the options given, built and
# installed into the prefix; only the targets given when there are any.
cmake_lib() {
  local name="$1" src="$2"; shift 2
  local b="$work/build/$name" targets=() opts=()
  for a in "$@"; do
    case "$a" in --target=*) targets+=(--target "${a#--target=}") ;; *) opts+=("$a") ;; esac
  done
  rm -rf "$b"
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$dest" -DCMAKE_PREFIX_PATH="$dest" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POLICY_DEFAULT_CMP0077=NEW "${opts[@]}" >"$b.log" 2>&1 || { tail -30 "$b.log" >&2; return 1; }
  cmake --build "$b" -j "$jobs" "${targets[@]}" >>"$b.log" 2>&1 || { tail -30 "$b.log" >&2; return 1; }
  if [ ${#targets[@]} = 0 ]; then
    DESTDIR="$stage" cmake --install "$b" >>"$b.log" 2>&1 || { tail -30 "$b.log" >&2; return 1; }
  fi
}

build_sdl2() {
  # SDL's own emscripten backends (video, input, audio); no threads, as the
  # game's browser build has none; SDL's own resampler (libsamplerate, built
  # beside it, would otherwise be found or not by chance).
  cmake_lib sdl2 "${srcdir[libsdl2]}" -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
    -DSDL_THREADS=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_LIBSAMPLERATE=OFF
}

build_box2d() {
  cmake_lib box2d "${srcdir[box2d]}" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}

build_bullet() {
  # Only the three libraries the game links; the demos and extras would take
  # most of the time.
  local b="$work/build/bullet"
  cmake_lib bullet "${srcdir[bullet]}" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DINSTALL_LIBS=ON --target=BulletDynamics --target=BulletCollision --target=LinearMath || return 1
  local s="${srcdir[bullet]}/src"
  mkdir -p "$dest/include/bullet"
  (cd "$s" && find . -name '*.h' \( -path './BulletCollision/*' -o -path './BulletDynamics/*' -o -path './LinearMath/*' \
      -o -name 'btBullet*Common.h' \) -exec cp --parents {} "$dest/include/bullet/" \;)
  find "$b" -name 'libBulletDynamics.a' -o -name 'libBulletCollision.a' -o -name 'libLinearMath.a' |
    xargs -I{} cp {} "$dest/lib/"
  cat >"$dest/lib/pkgconfig/bullet.pc" <<EOF
prefix=$prefix
Name: bullet
Description: Bullet's collision, dynamics and maths, for the browser
Version: $(ver bullet)
Libs: -L\${prefix}/lib -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I\${prefix}/include/bullet
EOF
}

build_samplerate() {
  cmake_lib samplerate "${srcdir[libsamplerate]}" -DBUILD_TESTING=OFF -DLIBSAMPLERATE_EXAMPLES=OFF
}

build_sqlite() {
  # Its configure runs test programs, which emconfigure cannot: the
  # amalgamation is made natively and then compiled for the browser. No
  # threads and no extensions in the browser; the store picks its journal mode.
  local s="${srcdir[sqlite3]}" b="$work/build/sqlite3"
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && "$s/configure" --disable-tcl --disable-readline >"$b.log" 2>&1 && make sqlite3.c >>"$b.log" 2>&1) ||
    { tail -30 "$b.log" >&2; return 1; }
  emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 >>"$b.log" 2>&1 || { tail -30 "$b.log" >&2; return 1; }
  emar rcs "$dest/lib/libsqlite3.a" "$b/sqlite3.o" || return 1
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$dest/include/"
  cat >"$dest/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
Name: SQLite
Description: SQL database engine, for the browser
Version: $(ver sqlite3)
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
EOF
}

build_freetype() {
  cmake_lib freetype "${srcdir[freetype]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_sdl2_ttf() {
  # The game draws plain left-to-right text: no shaping, so no HarfBuzz.
  cmake_lib sdl2_ttf "${srcdir[libsdl2-ttf]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_INSTALL=ON || return 1
  # Its own .pc file is made for shared builds only.
  cat >"$dest/lib/pkgconfig/SDL2_ttf.pc" <<EOF
prefix=$prefix
Name: SDL2_ttf
Description: TrueType fonts for SDL, with FreeType, for the browser
Version: $(ver libsdl2-ttf)
Requires: sdl2
Libs: -L\${prefix}/lib -lSDL2_ttf -lfreetype
Cflags: -I\${prefix}/include/SDL2
EOF
}

build_kissfft() {
  # The two files the game's float FFT needs.
  local s="${srcdir[kissfft]}" b="$work/build/kissfft"
  rm -rf "$b" && mkdir -p "$b"
  for f in kiss_fft kiss_fftr; do
    emcc -O2 -c "$s/$f.c" -o "$b/$f.o" -Dkiss_fft_scalar=float -I"$s" || return 1
  done
  emar rcs "$dest/lib/libkissfft-float.a" "$b"/*.o || return 1
  mkdir -p "$dest/include/kissfft"
  cp "$s"/kiss_fft.h "$s"/kiss_fftr.h "$s"/kiss_fft_log.h "$dest/include/kissfft/" 2>/dev/null ||
    cp "$s"/kiss_fft.h "$s"/kiss_fftr.h "$dest/include/kissfft/"
  cat >"$dest/lib/pkgconfig/kissfft-float.pc" <<EOF
prefix=$prefix
Name: kissfft
Description: KISS FFT in float, for the browser
Version: $(ver kissfft)
Libs: -L\${prefix}/lib -lkissfft-float
Cflags: -I\${prefix}/include/kissfft -Dkiss_fft_scalar=float
EOF
}

headers() {
  # Header-only libraries, as the desktop build has them.
  cp -r /usr/include/fmt /usr/include/stb /usr/include/tweeny /usr/include/CLI /usr/include/nlohmann "$dest/include/"
  mkdir -p "$dest/share/cmake"
  cp -r /usr/share/cmake/CLI11 /usr/share/cmake/nlohmann_json "$dest/share/cmake/"
}

# Everything but SDL2_ttf (which needs SDL2 and FreeType) at once; each one's
# output goes to its log and the first failure stops the build.
run() {
  local name="$1" t=$SECONDS
  if "build_$name"; then log "$name built in $((SECONDS - t)) s"; else log "$name FAILED (see $work/build/$name.log)"; return 1; fi
}
pids=()
for lib in sdl2 box2d bullet samplerate sqlite freetype kissfft; do run "$lib" & pids+=($!); done
headers
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
[ $failed = 0 ] && run sdl2_ttf || failed=1
[ $failed = 0 ] || { log "the libraries failed after $((SECONDS - started)) s"; exit 1; }

rm -rf "$prefix"/{include,lib,share,bin,KEY,READY,versions.txt}
mv "$dest"/* "$prefix/"
rm -rf "$stage"
echo "$versions" >"$prefix/versions.txt"
cat >"$prefix/READY" <<EOF
The browser build's libraries, built by tools/web/deps.sh with Debian's emcc
$(emcc --version | head -1)
from these Debian source packages (and header-only -dev packages):
$(echo "$versions" | sed 's/^/  /')

Prefix: $prefix
  include/   SDL2/ (SDL.h, SDL_ttf.h), box2d/, bullet/, kissfft/, sqlite3.h, freetype2/,
             samplerate.h, fmt/, stb/, tweeny/, CLI/, nlohmann/
  lib/       libSDL2.a libSDL2_ttf.a libfreetype.a libbox2d.a libBulletDynamics.a
             libBulletCollision.a libLinearMath.a libsamplerate.a libsqlite3.a libkissfft-float.a
  lib/pkgconfig/  sdl2 SDL2_ttf freetype2 bullet samplerate sqlite3 kissfft-float
  lib/cmake/      SDL2, SDL2_ttf, box2d, freetype, SampleRate config files
  share/cmake/    CLI11, nlohmann_json config files

Flags: compile with -I$prefix/include -I$prefix/include/SDL2 -I$prefix/include/bullet
  -I$prefix/include/kissfft -Dkiss_fft_scalar=float -DFMT_HEADER_ONLY
Link with -L$prefix/lib -lSDL2_ttf -lfreetype -lSDL2 -lbox2d -lBulletDynamics -lBulletCollision
  -lLinearMath -lsamplerate -lkissfft-float -lsqlite3
  (SDL2 was built without threads; do not pass -sUSE_SDL=2, which would download a port.)
Or: PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig pkg-config --cflags --libs sdl2 SDL2_ttf bullet ...
The game's CMake finds all of it by itself: cmake --preset web (tools/cmake/web.cmake),
or tools/web/build.sh for the whole browser build.
EOF
echo "$key" >"$prefix/KEY"
log "the libraries built in $((SECONDS - started)) s into $prefix"
echo "$prefix"
