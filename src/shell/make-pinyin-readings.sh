#!/bin/sh
# Writes the readings of the characters that an input method's dictionary reads more than
# one way, as C++ initialisers {u'行', "hang xing"}, in code-point order. Single characters
# of the basic plane only; readings the dictionary weighs below 10 (rare or archaic) are
# left out. Usage: make-pinyin-readings.sh DICTIONARY OUTPUT
set -eu
dictionary=$1
output=$2
# Bytes, not characters, in every awk: a Han character of the basic plane is 3 bytes of UTF-8.
LC_ALL=C awk -F '\t' '
    NF >= 3 && length($1) == 3 && $2 ~ /^[a-z]+$/ && $3 + 0 >= 10 {
        readings[$1] = count[$1]++ ? readings[$1] " " $2 : $2
    }
    END {
        for (character in readings)
            if (count[character] > 1)
                printf "{u'"'"'%s'"'"', \"%s\"},\n", character, readings[character]
    }' "$dictionary" | LC_ALL=C sort > "$output.new"
[ -s "$output.new" ] || { echo "make-pinyin-readings: no readings found in $dictionary" >&2; exit 1; }
mv "$output.new" "$output"
