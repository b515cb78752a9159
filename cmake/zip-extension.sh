#!/bin/sh
# zip-extension.sh EXTENSION_DIR ZIP: packs the extension's files (manifest.json, its
# scripts, pages and style sheets, and _locales/*/messages.json; nothing else) into ZIP
# as a browser's store takes it, manifest at the top.
# Equal sources give equal bytes: entries in name order, no extra fields, every file
# time SOURCE_DATE_EPOCH (by default the last commit that touched the folder).
set -eu
[ $# -eq 2 ] || { echo "usage: $0 EXTENSION_DIR ZIP" >&2; exit 2; }
source_dir=$(cd "$1" && pwd)
zip_file=$2
case "$zip_file" in /*) ;; *) zip_file="$PWD/$zip_file" ;; esac
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct -- . 2>/dev/null || true)}
[ -n "$epoch" ] || epoch=315532800  # 1980-01-01, the earliest time a zip can hold
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
(cd "$source_dir" && find . -maxdepth 1 -type f \( -name manifest.json -o -name '*.js' \
  -o -name '*.html' -o -name '*.css' \) -exec cp {} "$stage/" \;)
for messages in "$source_dir"/_locales/*/messages.json; do
  [ -f "$messages" ] || continue
  locale=$(basename "$(dirname "$messages")")
  mkdir -p "$stage/_locales/$locale"
  cp "$messages" "$stage/_locales/$locale/"
done
find "$stage" -type f -exec chmod 0644 {} + -exec touch -d "@$epoch" {} +
rm -f "$zip_file"
mkdir -p "$(dirname "$zip_file")"
cd "$stage"
# zip stores local times: pin the zone so the stored times do not depend on the machine.
find . -type f | sed 's|^\./||' | LC_ALL=C sort | TZ=UTC0 zip -q -X -D -9 "$zip_file" -@
