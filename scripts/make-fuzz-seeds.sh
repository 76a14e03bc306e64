#!/usr/bin/env bash
# Writes the seed pictures of the reader fuzz targets into tests/formats/fuzz/seeds/TYPE:
# small files of the kinds each reader takes (depths, compressions, interlacing, transparency),
# made with ImageMagick and icotool, and the metafiles with the program's own converter.
#   scripts/make-fuzz-seeds.sh [BUILD_DIR]    (BUILD_DIR holds bin/orvisto32; default: build)
# The seeds are committed, so the fuzzers need none of these tools; run this again only to
# change them. The PNG target also starts from tests/data/formats/transparency.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seeds=tests/formats/fuzz/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{bmp,ico,gif,jpeg,png,wmf,emf,ovg}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

convert -size 24x16 gradient:red-blue "$tmp/s.png"
convert "$tmp/s.png" -fill none -stroke white -draw 'line 0,0 23,15' "$tmp/s.png"
convert "$tmp/s.png" -alpha set -channel A -fx 'i/w' +channel "PNG32:$tmp/alpha.png"
convert "$tmp/s.png" -fill black -draw 'rectangle 4,3 12,10' -transparent black "$tmp/binary.png"

# BMP (and the .ovg container, which is the same file): 1, 8 (run-length), 16, 24 and 32 bits.
convert "$tmp/s.png" -type TrueColor "BMP3:$seeds/bmp/rgb24.bmp"
convert "$tmp/s.png" -colors 200 -type Palette -compress RLE "BMP3:$seeds/bmp/rle8.bmp"
convert "$tmp/s.png" -monochrome "BMP3:$seeds/bmp/mono.bmp"
convert "$tmp/s.png" -type TrueColor -define bmp:subtype=RGB565 "BMP:$seeds/bmp/rgb565.bmp"
convert "$tmp/alpha.png" "BMP:$seeds/bmp/argb32-v5.bmp"
cp "$seeds/bmp/rgb24.bmp" "$seeds/ovg/rgb24.ovg"
cp "$seeds/bmp/rle8.bmp" "$seeds/ovg/rle8.ovg"

# GIF: plain, interlaced, with a transparent colour, two frames.
convert "$tmp/s.png" "$seeds/gif/plain.gif"
convert "$tmp/s.png" -interlace GIF "$seeds/gif/interlaced.gif"
convert "$tmp/binary.png" "$seeds/gif/transparent.gif"
convert "$tmp/s.png" \( "$tmp/s.png" -negate \) -delay 10 "$seeds/gif/frames.gif"

# PNG: colour, palette, grey 16 bits, interlaced (the transparency fixtures add the rest).
convert "$tmp/s.png" "PNG24:$seeds/png/rgb.png"
convert "$tmp/s.png" -colors 16 "PNG8:$seeds/png/palette.png"
convert "$tmp/s.png" -colorspace gray -depth 16 "$seeds/png/grey16.png"
convert "$tmp/alpha.png" -interlace PNG "PNG32:$seeds/png/rgba-interlaced.png"

# Icons: 32 bits with alpha, 8 bits with an AND mask, a PNG entry of 256.
convert "$tmp/alpha.png" "$seeds/ico/alpha32.ico"
icotool -c -b 8 -o "$seeds/ico/mask8.ico" "$tmp/binary.png"
convert -size 256x256 xc:skyblue -fill red -draw 'circle 128,128 200,128' "PNG32:$tmp/big.png"
icotool -c -r "$tmp/big.png" -o "$seeds/ico/png256.ico"

# JPEG: baseline, progressive, grey.
convert "$tmp/s.png" -quality 90 "$seeds/jpeg/baseline.jpg"
convert "$tmp/s.png" -interlace JPEG "$seeds/jpeg/progressive.jpg"
convert "$tmp/s.png" -colorspace gray "$seeds/jpeg/grey.jpg"

# Metafiles as the program writes them.
for t in wmf emf; do
    "$build/bin/orvisto32" --convert --to "$t" --out "$seeds/$t" --overwrite "$seeds/bmp/rgb24.bmp"
done
du -sh "$seeds"
