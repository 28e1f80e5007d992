#!/usr/bin/env bash
# Renders the PNG sizes of the icon from its SVG (ImageMagick or rsvg-convert); run after
# changing the SVG and commit the PNGs.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  if command -v rsvg-convert >/dev/null 2>&1; then
    rsvg-convert -w "$size" -h "$size" zozide-settings.svg -o "zozide-settings-$size.png"
  else
    convert -background none -density 384 zozide-settings.svg -resize "${size}x${size}" \
      "png32:zozide-settings-$size.png"
  fi
done
