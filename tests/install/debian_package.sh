#!/usr/bin/env bash
# The Debian package of the build (cpack -G DEB): the programs, the program folder, the desktop entry and
# its icon, /etc/tolvane/Tolvane.ini as a conffile, and the dependencies it cannot find by linking.
#   debian_package.sh <build folder>
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log" >&2; exit 1; }
deb=$(ls "$scratch"/tolvane_*.deb)
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/tolvane ./usr/bin/quillon ./usr/bin/sorvik ./usr/share/tolvane/ondrel.Lan \
            ./usr/share/tolvane/programtables.sqlite ./usr/share/tolvane/Tolvane.ini \
            ./usr/share/applications/tolvane.desktop ./usr/share/icons/hicolor/256x256/apps/tolvane.png \
            ./etc/tolvane/Tolvane.ini; do
  grep -q " $path\$" <<<"$contents" || { echo "the package lacks $path" >&2; exit 1; }
done
[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles)" = /etc/tolvane/Tolvane.ini ] ||
  { echo "Tolvane.ini is not the package's conffile" >&2; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
for package in fonts-noto-cjk qt6-translations-l10n libqt6widgets6 libsqlite3-0; do
  grep -q "$package" <<<"$depends" || { echo "Depends lacks $package: $depends" >&2; exit 1; }
done
echo "built $(basename "$deb"): $depends"
