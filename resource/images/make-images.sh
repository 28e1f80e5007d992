#!/usr/bin/env bash
# Draws the program's pictures with ImageMagick and DejaVu Sans. The PNG files are committed;
# run this only to change them: bash resource/images/make-images.sh
set -euo pipefail
cd "$(dirname "$0")"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

icon() { # name glyph colour [pointsize]
  convert -size 64x64 xc:none -fill "$3" -draw "roundrectangle 2,2 61,61 14,14" \
    -font "$font" -fill white -pointsize "${4:-34}" -gravity center -annotate +0+0 "$2" "$1.png"
}
icon tool "⚙" "rgb(90,120,160)" 40
icon input_sig "∿" "rgb(60,140,90)" 44
icon current "mA" "rgb(200,130,40)" 24
icon correct "⟋" "rgb(120,90,160)" 40
icon pid "PID" "rgb(180,70,70)" 20
icon dos "DOS" "rgb(70,120,170)" 18
icon fft "SYS" "rgb(100,100,100)" 18
icon pid_tab "PID" "rgb(180,70,70)" 20
icon eng_tab "ENG" "rgb(90,130,90)" 18
icon task "▶" "rgb(60,140,90)" 34
icon setup "⚙" "rgb(90,120,160)" 40
icon autor "i" "rgb(70,120,170)" 40
icon debug "≣" "rgb(100,100,100)" 40
convert -size 64x64 xc:none -fill "rgb(80,80,80)" -draw "roundrectangle 2,2 61,61 14,14" \
  -fill none -stroke white -strokewidth 4 -draw "rectangle 14,14 38,38" \
  -fill "rgb(80,80,80)" -draw "rectangle 26,26 50,50" duplicate.png
icon broken-link "✗" "rgb(200,60,60)" 40
# The switch picture is a neutral glyph: the switcher's style sheet gives on/off its colour.
convert -size 64x64 xc:none -fill none -stroke "rgb(40,40,40)" -strokewidth 6 \
  -draw "arc 14,14 50,50 -60,240" -draw "line 32,8 32,32" switch.png

scheme() { # name channels...
  local name=$1; shift
  local args=(-size 360x240 xc:white -stroke "rgb(40,40,40)" -strokewidth 3 -fill "rgb(230,230,230)"
              -draw "roundrectangle 20,80 120,160 10,10")
  args+=(-stroke none -fill black -font "$font" -pointsize 18 -annotate +30+126 "Zozide")
  local y=30
  for ch in "$@"; do
    args+=(-stroke "rgb(40,40,40)" -strokewidth 3 -fill "rgb(240,180,180)"
           -draw "roundrectangle 240,$y 340,$((y + 50)) 10,10"
           -draw "line 120,120 240,$((y + 25))"
           -stroke none -fill black -annotate +252+$((y + 32)) "DOS $ch")
    y=$((y + 70))
  done
  convert "${args[@]}" "$name.png"
}
scheme scheme_1 1
scheme scheme_12 1 2
scheme scheme_13 1 3
scheme scheme_123 1 2 3

convert -size 360x200 xc:white -font "$font" -fill black -pointsize 20 \
  -annotate +20+40 "Input signal range" -pointsize 16 \
  -annotate +20+80 "-15..+15 mA   -10..+10 V" -annotate +20+110 "-10..+10 mA   4..20 mA" \
  -stroke "rgb(60,140,90)" -strokewidth 3 -fill none -draw "bezier 20,170 90,120 160,220 230,170" \
  modes.png
convert -size 420x160 xc:none -font "$font" -fill "rgb(200,30,30)" -pointsize 72 -gravity center \
  -annotate +0-10 "ZOZIDE" -fill "rgb(90,90,90)" -pointsize 18 -annotate +0+52 "valve controllers" \
  logo_maker_red2.png
