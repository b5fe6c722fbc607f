#!/bin/sh
# Draws the demo site's pictures with ImageMagick: flow-group pictures (48 x 48 bitmaps,
# normal and highlighted), module pictures for the flow charts and the favourite buttons
# (32 x 32 bitmaps), arrows and title strips of the charts (JPEG). Run it from anywhere;
# it rewrites the files beside it. The output carries no time stamps, so a rerun with the
# same ImageMagick gives the same bytes.
set -eu
cd "$(dirname "$0")"
font=Noto-Sans-CJK-SC-Bold
mkdir -p flow modules

# glyph FILE SIZE BACKGROUND FOREGROUND TEXT
glyph() {
    convert -size "$2x$2" xc:white -fill "$3" -stroke "$4" -strokewidth 1 \
        -draw "roundrectangle 1,1 $(($2 - 2)),$(($2 - 2)) 6,6" -stroke none \
        -font "$font" -pointsize $(($2 * 3 / 5)) -fill "$4" -gravity center -annotate +0+0 "$5" \
        -colors 32 -type Palette "BMP3:$1"
}

# Flow groups: light picture for the group bar list, strong one for the selected item.
group() {
    glyph "flow/$1_n.bmp" 48 "$2" "$3" "$4"
    glyph "flow/$1_h.bmp" 48 "$3" white "$4"
}
group xs '#dbe8f7' '#2b6cb0' 销
group cg '#dff3e4' '#2f855a' 采
group sc '#fdebd3' '#c05621' 产
group wm '#ebe4f7' '#6b46c1' 贸
group ck '#d9f2f2' '#2c7a7b' 仓
group cw '#fbe0e0' '#c53030' 财

# Module pictures, named after the module key (ModuleID followed by ModuleSubID).
module() {
    glyph "modules/m_$1.bmp" 32 "$2" "$3" "$4"
}
module 010101 '#dbe8f7' '#2b6cb0' 客
module 010102 '#dbe8f7' '#2b6cb0' 单
module 010103 '#dbe8f7' '#2b6cb0' 价
module 010104 '#dbe8f7' '#2b6cb0' 发
module 020201 '#dff3e4' '#2f855a' 供
module 020202 '#dff3e4' '#2f855a' 申
module 020203 '#dff3e4' '#2f855a' 采
module 020204 '#dff3e4' '#2f855a' 到
module 030301 '#fdebd3' '#c05621' 计
module 030302 '#fdebd3' '#c05621' 排
module 030304 '#fdebd3' '#c05621' 领
module 030305 '#fdebd3' '#c05621' 工
module 030306 '#fdebd3' '#c05621' 检
module 030307 '#fdebd3' '#c05621' 成
module 040401 '#d9f2f2' '#2c7a7b' 料
module 040402 '#d9f2f2' '#2c7a7b' 入
module 040403 '#d9f2f2' '#2c7a7b' 出
module 040404 '#d9f2f2' '#2c7a7b' 调
module 040405 '#d9f2f2' '#2c7a7b' 盘
module 050501 '#ebe4f7' '#6b46c1' 报
module 050502 '#ebe4f7' '#6b46c1' 合
module 050503 '#ebe4f7' '#6b46c1' 运
module 050504 '#ebe4f7' '#6b46c1' 关
module 050505 '#ebe4f7' '#6b46c1' 汇
module 050506 '#ebe4f7' '#6b46c1' 税
module 060601 '#fbe0e0' '#c53030' 收
module 060602 '#fbe0e0' '#c53030' 付
module 060603 '#fbe0e0' '#c53030' 款
module 060604 '#fbe0e0' '#c53030' 支
module 080802 '#e2e8f0' '#4a5568' 用
module 080803 '#e2e8f0' '#4a5568' 权
module 080805 '#e2e8f0' '#4a5568' 模

# Numbered pictures of the second dataset's flow groups (many-groups.sql), fg007 to fg024;
# fg024 has a normal picture only, fg025 and fg026 none.
n=7
for colours in '#dbe8f7 #2b6cb0' '#dff3e4 #2f855a' '#fdebd3 #c05621' '#ebe4f7 #6b46c1' \
    '#d9f2f2 #2c7a7b' '#fbe0e0 #c53030'; do
    for round in 0 1 2; do
        number=$(printf '%02d' $((n + 6 * round)))
        # shellcheck disable=SC2086
        set -- $colours
        glyph "flow/g${number}_n.bmp" 48 "$1" "$2" "$number"
        [ "$number" = 24 ] || glyph "flow/g${number}_h.bmp" 48 "$2" white "$number"
    done
    n=$((n + 1))
done

# Chart decorations: an arrow between two buttons and a title strip per flow group.
convert -size 40x16 xc:white -fill '#718096' -stroke none \
    -draw "rectangle 0,6 28,9" -draw "polygon 27,1 39,8 27,14" -strip -quality 90 flow/arrow_r.jpg
title() {
    convert -size 300x40 gradient:"$2"-white -font "$font" -pointsize 22 -fill "$3" \
        -gravity west -annotate +12+0 "$4" -strip -quality 90 "flow/title_$1.jpg"
}
title xs '#bcd5f0' '#1a4e8a' 销售业务流程
title cg '#c3e8cd' '#22643f' 采购业务流程
title sc '#f8d3a8' '#8c3d12' 生产业务流程
title wm '#d6c9f0' '#4c2f91' 外贸出口业务流程
title ck '#b7e4e4' '#1d5657' 仓储业务流程
title cw '#f5c2c2' '#8f1f1f' 财务业务流程
