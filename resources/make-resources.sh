#!/bin/sh
# Draws the pictures a site installs beside the program and writes its sound file:
#   Image/main_home.png   background of the main window's module area
#   Image/login_home.png  background of the login dialog (979 x 539)
#   Image/login_title.png title strip of the login panel (377 x 49)
#   Image/常用默认1.bmp, Image/常用默认2.bmp  default pictures of the favourite buttons (32 x 32,
#                         as the modules' own pictures)
#   Image/报表1.bmp, Image/报表2.bmp  pictures of the flow desk's report buttons (32 x 32)
#   Image/fxct1.PNG       notification window, reminders pending (transparent corners and shadow)
#   Image/fxct2.PNG       notification window, nothing pending
#   wav/新消息.wav         the notification window's sound (0.3 s, two tones, 8-bit mono)
# Needs ImageMagick and awk. Run it from anywhere; it rewrites the files beside it. The
# output carries no time stamps, so a rerun with the same tools gives the same bytes.
set -eu
cd "$(dirname "$0")"
font=Noto-Sans-CJK-SC-Bold
light=Noto-Sans-CJK-SC
mkdir -p Image wav
# Light compression: the files stay small and decode in half the time, which the start-up
# of the login dialog and the main window feels.
strip="-alpha off -depth 8 -define png:exclude-chunks=date,time -define png:compression-level=1 -strip"

# shellcheck disable=SC2086
convert -size 1600x900 gradient:'#f7f8fa'-'#dde6f2' \
    -fill '#c9d6e8' -draw "circle 1320,700 1320,380" -fill '#e6edf6' -draw "circle 260,160 260,20" \
    -font "$font" -pointsize 64 -fill '#2b4a73' -gravity center -annotate +0-40 'Palvenor' \
    -font "$light" -pointsize 30 -fill '#55708f' -annotate +0+40 '企业管理软件' \
    $strip Image/main_home.png

# shellcheck disable=SC2086
convert -size 979x539 gradient:'#2f5d9a'-'#7fa7d8' \
    -fill '#ffffff22' -draw "circle 180,420 180,200" -fill '#ffffff18' -draw "circle 420,80 420,-60" \
    -font "$font" -pointsize 44 -fill white -gravity west -annotate +60-30 'Palvenor' \
    -font "$light" -pointsize 22 -fill '#e8f0fb' -annotate +62+30 '企业管理软件 · 欢迎登录' \
    $strip Image/login_home.png

# shellcheck disable=SC2086
convert -size 377x49 xc:white -font "$font" -pointsize 26 -fill '#3672c2' -gravity center \
    -annotate +0+0 '用户登录' $strip Image/login_title.png

# The favourites desk alternates the two defaults by column, so they differ in colour.
for pair in '1:#3672c2' '2:#3a9a6a'; do
    convert -size 32x32 xc:none -fill "${pair#*:}" -draw "roundrectangle 1,1 30,30 7,7" \
        -fill white -draw "roundrectangle 9,8 23,24 2,2" -fill "${pair#*:}" \
        -draw "rectangle 11,11 20,12" -draw "rectangle 11,15 20,16" -draw "rectangle 11,19 17,20" \
        -background '#f7f8fa' -flatten -type TrueColor BMP3:"Image/常用默认${pair%%:*}.bmp"
done

# The report strip alternates a bar chart (even columns) and a table (odd columns), on the
# strip's middle colour.
convert -size 32x32 xc:none -fill '#3672c2' -draw "roundrectangle 1,1 30,30 7,7" \
    -fill white -draw "rectangle 8,17 11,24" -draw "rectangle 14,11 17,24" -draw "rectangle 20,7 23,24" \
    -background '#e2eaf4' -flatten -type TrueColor BMP3:"Image/报表1.bmp"
convert -size 32x32 xc:none -fill '#d9822b' -draw "roundrectangle 1,1 30,30 7,7" \
    -fill white -draw "rectangle 7,8 24,24" -fill '#d9822b' \
    -draw "rectangle 7,12 24,12" -draw "rectangle 7,17 24,17" -draw "rectangle 14,8 14,24" \
    -background '#e2eaf4' -flatten -type TrueColor BMP3:"Image/报表2.bmp"

# The notification pictures keep their alpha channel: the window takes their shape.
alpha="-depth 8 -define png:exclude-chunks=date,time -define png:compression-level=1 -strip PNG32:"
for picture in "fxct1.PNG:#e8590c:#fff4e6:您有新的提醒" "fxct2.PNG:#2b8a3e:#ebfbee:暂无新的提醒"; do
    name=${picture%%:*}; rest=${picture#*:}
    edge=${rest%%:*}; rest=${rest#*:}
    fill=${rest%%:*}; text=${rest#*:}
    convert -size 240x120 xc:none \
        -fill '#00000040' -draw "roundrectangle 6,8 236,116 18,18" -blur 0x3 \
        -fill "$fill" -stroke "$edge" -strokewidth 3 -draw "roundrectangle 3,3 230,108 18,18" \
        -stroke none -fill "$edge" -draw "circle 42,56 42,34" \
        -fill white -font "$font" -pointsize 26 -gravity northwest -annotate +32+38 '!' \
        -fill "$edge" -font "$font" -pointsize 20 -annotate +76+42 "$text" \
        $alpha"Image/$name"
done

# An 8 kHz, 8-bit mono WAV: two short tones with a fade, written byte by byte.
LC_ALL=C awk 'function le(v, n,   i) { for (i = 0; i < n; i++) { printf "%c", v % 256; v = int(v / 256) } }
BEGIN {
    rate = 8000; count = int(rate * 0.3); pi = atan2(0, -1)
    printf "RIFF"; le(36 + count, 4); printf "WAVEfmt "; le(16, 4); le(1, 2); le(1, 2)
    le(rate, 4); le(rate, 4); le(1, 2); le(8, 2); printf "data"; le(count, 4)
    for (i = 0; i < count; i++) {
        t = i / rate; f = (t < 0.15) ? 880 : 1320
        fade = 1 - (i % (count / 2)) / (count / 2)
        printf "%c", int(128 + 90 * fade * sin(2 * pi * f * t))
    }
}' > "wav/新消息.wav"
