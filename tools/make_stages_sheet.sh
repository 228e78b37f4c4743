#!/bin/sh
# docs/stages.png: every shipped stage's map from `forcerun-stage map`, five to a row, with the
# table of `forcerun-stage curve` beside them. Run it again whenever the time table changes.
#
#   tools/make_stages_sheet.sh [BUILD_DIR] [OUT.png]
#
# Needs ImageMagick (montage, convert; Debian: imagemagick) and the IPA Gothic font the game
# already ships with (fixed pitch, so the table's columns line up).
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$here/build/release"}
out=${2:-"$here/docs/stages.png"}
tool="$build/tools/forcerun-stage"
[ -x "$tool" ] || { echo "make_stages_sheet: $tool is not built (make build)" >&2; exit 1; }
for cmd in montage convert; do
    command -v "$cmd" >/dev/null || { echo "make_stages_sheet: $cmd (ImageMagick) is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The curve fails when its rule is broken; the sheet is drawn either way, the verdict with it.
"$tool" curve > "$work/curve.txt" || true
# The stage ids in the order the game plays them: the table's first column, below its header.
stages=$(awk 'NR > 1 && $1 ~ /^[0-9]+$/ { print $1 }' "$work/curve.txt")
[ -n "$stages" ] || { echo "make_stages_sheet: forcerun-stage curve listed no stages" >&2; exit 1; }

set --
for id in $stages; do
    "$tool" map "$id" --out "$work/map-$id.png" > /dev/null
    set -- "$@" -label "stage $id" "$work/map-$id.png"
done

montage "$@" -font IPAGothic -pointsize 22 -tile 5x -geometry 372x526+8+8 -background white \
    "$work/maps.png"
# A label a line (one label of many lines trips ImageMagick's size check); label: reads % as an
# escape, so the win rates' signs are doubled.
set --
n=0
while IFS= read -r line; do
    n=$((n + 1))
    convert -background white -fill '#1c1c20' -font IPAGothic -pointsize 28 \
        label:"$(printf '%s' "${line:- }" | sed 's/%/%%/g')" "$work/line-$n.png"
    set -- "$@" "$work/line-$n.png"
done < "$work/curve.txt"
convert "$@" -background white -gravity west -append -bordercolor white -border 24 "$work/table.png"
convert "$work/maps.png" "$work/table.png" -gravity north -background white +append +repage -depth 8 "$out"
echo "make_stages_sheet: wrote $out"
