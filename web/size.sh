#!/bin/sh
# size.sh [WORK]: prints the size in bytes of the module and of its classic-script
# build: as written, minified by terser (from npm, pinned, installed once into WORK,
# default build/web-size) and that gzipped (-9). A measurement, not part of the build.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=${1:-$here/../build/web-size}
terser_package=terser@5.36.0
terser="$work/node_modules/.bin/terser"
mkdir -p "$work"
if [ ! -x "$terser" ] || [ "$("$terser" --version)" != "terser ${terser_package#terser@}" ]; then
  npm_config_update_notifier=false npm_config_fund=false npm_config_audit=false \
    npm install --silent --no-save --no-package-lock --prefix "$work" "$terser_package"
fi
node "$here/build-classic.mjs" "$here/vl-marker.js" "$work/vl-marker.classic.js"
"$terser" "$here/vl-marker.js" --module --compress --mangle -o "$work/vl-marker.min.js"
"$terser" "$work/vl-marker.classic.js" --compress --mangle -o "$work/vl-marker.classic.min.js"
printf '%-22s %8s %9s %13s\n' file bytes minified "minified+gzip"
for name in vl-marker vl-marker.classic; do
  if [ "$name" = vl-marker ]; then source="$here/vl-marker.js"; else source="$work/$name.js"; fi
  printf '%-22s %8d %9d %13d\n' "$name.js" "$(wc -c < "$source")" \
    "$(wc -c < "$work/$name.min.js")" "$(gzip -9n < "$work/$name.min.js" | wc -c)"
done
