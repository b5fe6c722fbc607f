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
#   each picture also as NAME@2x.EXT, twice the size, for screens of 150 % and more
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

# Each picture is drawn twice: NAME.EXT as the design sizes it, NAME@2x.EXT at twice the
# size for screens of 150 % and more, where the shell draws it at the screen's pixel ratio.
# n NUMBER: the number at the scale of the picture being drawn.
n() { echo $(($1 * s)); }
for s in 1 2; do
at=$([ "$s" = 1 ] && echo '' || echo "@${s}x")

# shellcheck disable=SC2086
convert -size "$(n 1600)x$(n 900)" gradient:'#f7f8fa'-'#dde6f2' \
    -fill '#c9d6e8' -draw "circle $(n 1320),$(n 700) $(n 1320),$(n 380)" \
    -fill '#e6edf6' -draw "circle $(n 260),$(n 160) $(n 260),$(n 20)" \
    -font "$font" -pointsize "$(n 64)" -fill '#2b4a73' -gravity center -annotate "+0-$(n 40)" 'Palvenor' \
    -font "$light" -pointsize "$(n 30)" -fill '#55708f' -annotate "+0+$(n 40)" '企业管理软件' \
    $strip "Image/main_home$at.png"

# shellcheck disable=SC2086
convert -size "$(n 979)x$(n 539)" gradient:'#2f5d9a'-'#7fa7d8' \
    -fill '#ffffff22' -draw "circle $(n 180),$(n 420) $(n 180),$(n 200)" \
    -fill '#ffffff18' -draw "circle $(n 420),$(n 80) $(n 420),-$(n 60)" \
    -font "$font" -pointsize "$(n 44)" -fill white -gravity west -annotate "+$(n 60)-$(n 30)" 'Palvenor' \
    -font "$light" -pointsize "$(n 22)" -fill '#e8f0fb' -annotate "+$(n 62)+$(n 30)" '企业管理软件 · 欢迎登录' \
    $strip "Image/login_home$at.png"

# shellcheck disable=SC2086
convert -size "$(n 377)x$(n 49)" xc:white -font "$font" -pointsize "$(n 26)" -fill '#3672c2' -gravity center \
    -annotate +0+0 '用户登录' $strip "Image/login_title$at.png"

# The favourites desk alternates the two defaults by column, so they differ in colour.
for pair in '1:#3672c2' '2:#3a9a6a'; do
    convert -size "$(n 32)x$(n 32)" xc:none -fill "${pair#*:}" -draw "roundrectangle $(n 1),$(n 1) $(n 30),$(n 30) $(n 7),$(n 7)" \
        -fill white -draw "roundrectangle $(n 9),$(n 8) $(n 23),$(n 24) $(n 2),$(n 2)" -fill "${pair#*:}" \
        -draw "rectangle $(n 11),$(n 11) $(n 20),$(n 12)" -draw "rectangle $(n 11),$(n 15) $(n 20),$(n 16)" \
        -draw "rectangle $(n 11),$(n 19) $(n 17),$(n 20)" \
        -background '#f7f8fa' -flatten -type TrueColor BMP3:"Image/常用默认${pair%%:*}$at.bmp"
done

# The report strip alternates a bar chart (even columns) and a table (odd columns), on the
# strip's middle colour.
convert -size "$(n 32)x$(n 32)" xc:none -fill '#3672c2' -draw "roundrectangle $(n 1),$(n 1) $(n 30),$(n 30) $(n 7),$(n 7)" \
    -fill white -draw "rectangle $(n 8),$(n 17) $(n 11),$(n 24)" -draw "rectangle $(n 14),$(n 11) $(n 17),$(n 24)" \
    -draw "rectangle $(n 20),$(n 7) $(n 23),$(n 24)" \
    -background '#e2eaf4' -flatten -type TrueColor BMP3:"Image/报表1$at.bmp"
convert -size "$(n 32)x$(n 32)" xc:none -fill '#d9822b' -draw "roundrectangle $(n 1),$(n 1) $(n 30),$(n 30) $(n 7),$(n 7)" \
    -fill white -draw "rectangle $(n 7),$(n 8) $(n 24),$(n 24)" -fill '#d9822b' \
    -draw "rectangle $(n 7),$(n 12) $(n 24),$(n 12)" -draw "rectangle $(n 7),$(n 17) $(n 24),$(n 17)" \
    -draw "rectangle $(n 14),$(n 8) $(n 14),$(n 24)" \
    -background '#e2eaf4' -flatten -type TrueColor BMP3:"Image/报表2$at.bmp"

# The notification pictures keep their alpha channel: the window takes their shape.
alpha="-depth 8 -define png:exclude-chunks=date,time -define png:compression-level=1 -strip PNG32:"
for picture in "fxct1:#e8590c:#fff4e6:您有新的提醒" "fxct2:#2b8a3e:#ebfbee:暂无新的提醒"; do
    name=${picture%%:*}; rest=${picture#*:}
    edge=${rest%%:*}; rest=${rest#*:}
    fill=${rest%%:*}; text=${rest#*:}
    convert -size "$(n 240)x$(n 120)" xc:none \
        -fill '#00000040' -draw "roundrectangle $(n 6),$(n 8) $(n 236),$(n 116) $(n 18),$(n 18)" -blur "0x$(n 3)" \
        -fill "$fill" -stroke "$edge" -strokewidth "$(n 3)" -draw "roundrectangle $(n 3),$(n 3) $(n 230),$(n 108) $(n 18),$(n 18)" \
        -stroke none -fill "$edge" -draw "circle $(n 42),$(n 56) $(n 42),$(n 34)" \
        -fill white -font "$font" -pointsize "$(n 26)" -gravity northwest -annotate "+$(n 32)+$(n 38)" '!' \
        -fill "$edge" -font "$font" -pointsize "$(n 20)" -annotate "+$(n 76)+$(n 42)" "$text" \
        $alpha"Image/$name$at.PNG"
done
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
