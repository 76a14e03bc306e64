#!/usr/bin/env bash
# Builds the executables the resource tests read: 32- and 64-bit programs and libraries made
# with mingw-w64 from icons, bitmaps and a cursor drawn here, with a version block.
#   make-exe-fixtures.sh OUTDIR
# Leaves in OUTDIR: the inputs (multi.ico small.ico b24.bmp b1.bmp arrow.cur) and
# app64.exe app32.exe lib64.dll lib32.dll.
set -euo pipefail
out=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
cd "$out"
for tool in convert icotool x86_64-w64-mingw32-gcc x86_64-w64-mingw32-windres i686-w64-mingw32-gcc i686-w64-mingw32-windres; do
    command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
# Pictures with content in every corner, so a flipped or shifted image shows.
convert -size 16x16 plasma:fractal -seed 7 -colors 16 -depth 8 p16.png
convert -size 32x32 gradient:red-blue -fill yellow -draw "rectangle 0,0 7,3" -colors 200 -depth 8 p32.png
convert -size 48x48 xc:none -fill green -draw "circle 24,24 24,4" -fill '#ff000080' -draw "rectangle 0,0 12,12" -depth 8 PNG32:p48.png
convert -size 256x256 gradient:yellow-purple -depth 8 PNG24:p256.png
convert -size 32x32 xc:white -fill black -draw "polygon 0,0 0,20 14,14" -depth 8 PNG32:c32.png
# Several sizes and depths with a 256 PNG entry; a lone 32-bit 32x32.
icotool -c -o multi.ico -b 4 p16.png -b 8 p32.png -b 32 p48.png -r p256.png
icotool -c -o small.ico -b 32 p32.png
icotool -c --cursor -o arrow.cur -X 3 -Y 9 -b 32 c32.png -X 1 -Y 2 -b 8 p16.png
convert -size 40x30 gradient:red-blue -type truecolor BMP3:b24.bmp
convert -size 21x10 xc:red -fill black -draw "line 0,0 20,9" -type bilevel BMP3:b1.bmp
cp "$here/fixture.rc" "$here/fixture.c" .
for arch in x86_64 i686; do
    bits=64
    [[ $arch == i686 ]] && bits=32
    "$arch-w64-mingw32-windres" -O coff -i fixture.rc -o "app$bits.res.o"
    "$arch-w64-mingw32-windres" -O coff -DFIXTURE_DLL -i fixture.rc -o "lib$bits.res.o"
    "$arch-w64-mingw32-gcc" -O0 -s -o "app$bits.exe" fixture.c "app$bits.res.o"
    "$arch-w64-mingw32-gcc" -O0 -s -shared -DFIXTURE_DLL -o "lib$bits.dll" fixture.c "lib$bits.res.o"
done
