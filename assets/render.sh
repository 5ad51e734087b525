#!/bin/sh
# Renders the pictures from their SVG sources (needs ImageMagick).
set -e
cd "$(dirname "$0")"
for name in logo icon dial web information notes printer mail; do
    convert -background none "$name.svg" -depth 8 "PNG32:$name.png"
done
convert -background none -density 384 icon.svg -resize 128x128 -depth 8 PNG32:icon-128.png
