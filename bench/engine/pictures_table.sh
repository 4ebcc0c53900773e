#!/usr/bin/env bash
# The table of bench/README.md's picture figures: each picture through each output in a process of
# its own (engine_picture_probe), its wall time and the peak of its resident set (/usr/bin/time),
# for one or two builds of the probe side by side (the tree before a change and after it).
#   bench/engine/pictures_table.sh FOLDER LABEL=PROBE [LABEL=PROBE...]
# FOLDER keeps the picture files between runs. A run is stopped after 60 s and at 8 GB of address
# space (shown as "> 60 s" and "out of memory"). With CUPS_SERVER set, the "queue" output prints to
# that server's default queue.
set -uo pipefail
folder=$1
shift
cases=(
  "flat-clips-3000 printer 1" "flat-clips-3000 preview 1"
  "nested-clips-300 printer 1" "nested-clips-3000 printer 1" "nested-clips-3000 preview 1"
  "nested-clips-30000 metafile 1" "nested-clips-30000 printer 1" "nested-clips-30000 preview 1"
  "nested-excludes-30000 printer 1" "nested-excludes-30000 preview 1"
  "fonts-30000 printer 1" "fonts-30000 preview 1"
  "mono-6320 metafile 1" "rle4-6320 metafile 1" "scan-a4-600 metafile 1"
  "mono-6320 printer 20" "mono-6320 printer-each 20" "mono-6320 preview 20" "scan-a4-600 preview 1"
  "mono-30000 printer 1" "rle8-skips printer 1"
  "text-1mb printer 1" "text-1mb preview 1"
)
if [ -n "${CUPS_SERVER:-}" ]; then
  cases+=("flat-clips-3000 queue 1" "nested-clips-300 queue 1" "mono-6320 queue 1" "text-1mb queue 1")
fi
header="| picture | output | pages |"
rule="|---|---|---|"
for p in "$@"; do
  header+=" ${p%%=*} |"
  rule+="---|"
done
echo "$header"
echo "$rule"
for c in "${cases[@]}"; do
  read -r name output pages <<<"$c"
  row="| $name | $output | $pages |"
  for labelled in "$@"; do
    probe=${labelled#*=}
    out=$( { /usr/bin/time -f "TIME %e %M %x" timeout 60 prlimit --as=8000000000 "$probe" "$folder" "$name" "$output" "$pages"; } 2>&1 )
    read -r wall kb status < <(grep "^TIME" <<<"$out" | tail -1 | cut -d' ' -f2-)
    line=$(grep "^$name $output" <<<"$out" | tail -1)
    code=$(sed -n 's/.* code=\([0-9-]*\).*/\1/p' <<<"$line")
    extra=$(sed -n 's/.*\(readback=[0-9-]*\).*/\1/p;s/.*\(first=[0-9]* again=[0-9]*\).*/paint ms \1/p' <<<"$line")
    if grep -q "Command exited with non-zero status 124" <<<"$out"; then
      cell="> 60 s"
    elif [ -z "$line" ]; then
      cell="failed (${status:-?}): out of memory or crashed, $(awk "BEGIN{printf \"%.0f\", ${kb:-0}/1024}") MB"
    else
      cell="$wall s, $(awk "BEGIN{printf \"%.0f\", $kb/1024}") MB"
      [ "$code" != "0" ] && cell+=", error $code"
      [ -n "$extra" ] && cell+=", $extra"
    fi
    row+=" $cell |"
  done
  echo "$row"
done
