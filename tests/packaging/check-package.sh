#!/usr/bin/env bash
# Builds the Debian package, unpacks it and checks it as a user would meet it: the files in
# their places, the desktop entries and metadata valid, the library dependencies computed, the
# manual page in step with --help, and the unpacked program converting a picture.
# usage: check-package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log" >&2; fail "cpack -G DEB"; }
debs=("$work"/pkg/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "one .deb expected, got: ${debs[*]}"
deb=${debs[0]}

depends=$(dpkg-deb --field "$deb" Depends)
for lib in libqt6widgets6 libqt6network6 libjpeg62-turbo libpng16-16 libgif7 libxcb1 libc6; do
    [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
[[ $(dpkg-deb --field "$deb" Package) == orvisto ]] || fail "package name"

root=$work/root
dpkg -x "$deb" "$root"
for f in usr/bin/orvisto32 usr/bin/ovlaunch32 \
    usr/share/applications/orvisto32.desktop \
    usr/share/icons/hicolor/scalable/apps/orvisto32.svg \
    usr/share/icons/hicolor/16x16/apps/orvisto32.png usr/share/icons/hicolor/48x48/apps/orvisto32.png \
    usr/share/icons/hicolor/256x256/apps/orvisto32.png \
    usr/share/metainfo/com.velantic.Orvisto.metainfo.xml usr/share/mime/packages/orvisto32.xml \
    usr/share/man/man1/orvisto32.1.gz usr/share/man/man1/ovlaunch32.1.gz \
    usr/share/orvisto/Templates/Languages.lng; do
    [[ -f $root/$f ]] || fail "missing $f"
done
# Nothing of the build tree or the tests goes along.
if find "$root" -name '*_tests' -o -name '*.a' | grep -q .; then fail "build files in the package"; fi
file "$root/usr/share/icons/hicolor/48x48/apps/orvisto32.png" | grep -q "48 x 48" || fail "48x48 icon size"

for entry in "$root"/usr/share/applications/*.desktop; do
    desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
done
appstreamcli validate --no-net "$root/usr/share/metainfo/com.velantic.Orvisto.metainfo.xml" \
    || fail "appstreamcli validate"
mkdir -p "$work/mimecheck/packages" && cp "$root/usr/share/mime/packages/orvisto32.xml" "$work/mimecheck/packages/"
update-mime-database "$work/mimecheck" || fail "the MIME package does not compile"
grep -q 'image/x-orvisto-ovg' "$work/mimecheck/globs2" || fail "no glob for .ovg"

# The manual page names every switch that --help names.
help=$(env -u DISPLAY "$root/usr/bin/orvisto32" --help)
man=$(zcat "$root/usr/share/man/man1/orvisto32.1.gz")
for switch in $(grep -o -- '--[a-z]\+' <<<"$help" | sort -u); do
    grep -q -- "${switch//-/\\\\-}" <<<"$man" || fail "the manual page lacks $switch"
done

# The unpacked programs run from their own tree, not the build's.
export XDG_DATA_HOME=$work/home/data XDG_CONFIG_HOME=$work/home/config ORVISTO_REGISTRY_DIR=$work/home/registry
unset ORVISTO_PROGRAM_DIR DISPLAY
"$root/usr/bin/orvisto32" --version | grep -qx 'orvisto32 5\.0\.0\.1' || fail "orvisto32 --version"
"$root/usr/bin/ovlaunch32" --version | grep -qx 'ovlaunch32 1\.1\.0\.0' || fail "ovlaunch32 --version"
picture=$src/tests/data/formats/pngtest.png
"$root/usr/bin/orvisto32" --convert --to bmp --out "$work/out" "$picture" || fail "--convert"
[[ -f $work/out/pngtest.bmp ]] || fail "no converted file"
[[ $(identify -format '%w %h' "$work/out/pngtest.bmp") == "$(identify -format '%w %h' "$picture")" ]] \
    || fail "the converted picture has another size"
echo "package $(basename "$deb") checked"
