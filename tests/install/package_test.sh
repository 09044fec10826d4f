#!/usr/bin/env bash
# The Debian package made from this build by cpack: its control fields, every
# file in its place, icons of the size their folder names, the changelog at the
# project's version, and lintian without errors (its warnings are printed).
#
#   package_test.sh CPACK BUILD_DIR VERSION
set -euo pipefail
cpack=$1
build=$(cd "$2" && pwd)
version=$3
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The build is made already: cpack only stages it and packs.
(cd "$work" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
  fail "cpack failed: $(cat "$work/cpack.log")"
debs=("$work"/out/pricklet_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single pricklet_*.deb"
deb=${debs[0]}
[ "$(basename "$deb")" = "pricklet_${version}_$(dpkg --print-architecture).deb" ] || fail "the package is named $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = pricklet ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), the project is $version"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
grep -q '^[^<]\+ <[^@ ]\+@[^> ]\+>$' <<<"$(field Maintainer)" || fail "Maintainer: $(field Maintainer)"
# What the program opens at run time, named by hand, and what it links,
# computed: the linked libraries appear with the versions dpkg-shlibdeps found.
depends=$(field Depends)
for dep in fonts-dejavu-core xdg-utils libgl1 libegl1 'libsdl2-2.0-0 (>= ' 'libsqlite3-0 (>= ' 'libc6 (>= '; do
  grep -qF -- "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done

dpkg-deb --extract "$deb" "$work/root"
root=$work/root
for file in usr/games/pricklet usr/share/applications/pricklet.desktop usr/share/icons/hicolor/scalable/apps/pricklet.svg \
  usr/share/man/man6/pricklet.6.gz usr/share/metainfo/org.pricklet.Pricklet.metainfo.xml \
  usr/share/doc/pricklet/copyright usr/share/doc/pricklet/changelog.gz \
  usr/share/pricklet/sounds/dance.wav usr/share/pricklet/textures/ui_circle.png usr/share/pricklet/icons/pricklet-256.png; do
  [ -f "$root/$file" ] || fail "no /$file"
done
[ ! -e "$root/usr/bin" ] || fail "a game's program belongs in /usr/games, not /usr/bin"
for size in 16 22 24 32 48 64 128 256 512; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/pricklet.png
  [ -f "$png" ] || fail "no ${size}x$size icon"
  [ "$(identify -format %wx%h "$png")" = "${size}x${size}" ] || fail "the ${size}x$size icon is $(identify -format %wx%h "$png")"
done
# Nothing outside /usr, and nothing the install rules did not put there.
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "files outside /usr: $outside"
zcat "$root/usr/share/man/man6/pricklet.6.gz" | grep -q '^\.SH COPYRIGHT' || fail "the manual page names no licence"
top=$(zcat "$root/usr/share/doc/pricklet/changelog.gz" | head -n 1)
[[ "$top" == "pricklet ($version) "* ]] || fail "the changelog's last entry is not $version: $top"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$root/usr/share/doc/pricklet/copyright" ||
  fail "the copyright file is not in the machine-readable format"

# lintian exits non-zero on an error; its other findings are shown, not failed.
report=$(lintian --fail-on error --display-info --color never "$deb" 2>&1) || fail "lintian found errors:
$report"
grep -E '^[EWI]: ' <<<"$report" || true
echo "the package: ok"
