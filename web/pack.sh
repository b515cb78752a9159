#!/bin/sh
# pack.sh WEB_DIR CLASSIC_JS VERSION TARBALL: the client library as npm publishes it,
# packed by `npm pack` from a staged copy whose package.json carries VERSION (the
# project's, in npm's three fields). Equal sources give equal bytes: npm writes every
# entry with one fixed time, and the staged files have fixed modes.
set -eu
[ $# -eq 4 ] || { echo "usage: $0 WEB_DIR CLASSIC_JS VERSION TARBALL" >&2; exit 2; }
web_dir=$(cd "$1" && pwd)
classic=$2
version=$3
tarball=$4
case "$tarball" in /*) ;; *) tarball="$PWD/$tarball" ;; esac
command -v npm >/dev/null || { echo "npm not found: run scripts/install-deps.sh" >&2; exit 1; }
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/package" "$stage/out"
cp "$web_dir/vl-marker.js" "$web_dir/vl-marker.d.ts" "$web_dir/README.md" "$stage/package/"
cp "$classic" "$stage/package/vl-marker.classic.js"
node -e '
  const fs = require("fs");
  const [from, to, version] = process.argv.slice(1);
  const manifest = JSON.parse(fs.readFileSync(from, "utf8"));
  manifest.version = version;
  fs.writeFileSync(to, JSON.stringify(manifest, null, 2) + "\n");
' "$web_dir/package.json" "$stage/package/package.json" "$version"
chmod 0644 "$stage/package"/*
# npm's own cache and logs stay in the stage; no registry is asked.
(cd "$stage/package" &&
  npm_config_cache="$stage/cache" npm_config_update_notifier=false npm_config_fund=false \
  npm_config_audit=false npm pack --silent --offline --pack-destination "$stage/out" >/dev/null)
set -- "$stage/out"/*.tgz
[ $# -eq 1 ] && [ -f "$1" ] || { echo "npm pack made no tarball" >&2; exit 1; }
mkdir -p "$(dirname "$tarball")"
mv "$1" "$tarball"
