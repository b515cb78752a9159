#!/bin/sh
# package_test.sh PACK_SH WEB_DIR CLASSIC_JS PROJECT_VERSION NPM_VERSION WORK: packs the npm package
# twice, from copies of the library's folder at two paths with different file times
# and modes, and checks that the tarballs are byte-identical, hold exactly the
# package's files with one fixed time and mode each, and that the packed package.json
# carries the project's version in npm's three fields, as the build folds it
# (NPM_VERSION), and no runtime dependencies.
set -eu
pack=$1
web_dir=$2
classic=$3
project_version=$4
npm_version=$5
work=$6
rm -rf "$work"
mkdir -p "$work/a/web" "$work/b/elsewhere/web"
cp "$web_dir"/* "$work/a/web/"
cp "$web_dir"/* "$work/b/elsewhere/web/"
touch -d '2001-02-03 04:05:06' "$work/a/web"/*
chmod 0600 "$work/b/elsewhere/web/README.md"
folded=$(echo "$project_version" | awk -F. '{ printf "%d.%d.%d", $1, $2, $3 * 1000 + $4 }')
"$pack" "$work/a/web" "$classic" "$npm_version" "$work/a.tgz"
"$pack" "$work/b/elsewhere/web" "$classic" "$npm_version" "$work/b.tgz"

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
# The packages' rule: MAJOR.MINOR.(PATCH*1000+TWEAK).
[ "$npm_version" = "$folded" ] || fail "the build's npm version $npm_version for $project_version, not $folded"
cmp -s "$work/a.tgz" "$work/b.tgz" || fail "two packs of the same sources differ"
# Each entry's mode, owner, size, time and name, as tar lists them.
listing=$(TZ=UTC0 tar -tvzf "$work/a.tgz")
echo "$listing"
names=$(echo "$listing" | awk '{ print $6 }' | LC_ALL=C sort | tr '\n' ' ')
[ "$names" = "package/README.md package/package.json package/vl-marker.classic.js package/vl-marker.d.ts package/vl-marker.js " ] ||
  fail "the package holds '$names'"
times=$(echo "$listing" | awk '{ print $4, $5 }' | sort -u)
[ "$(echo "$times" | wc -l)" = 1 ] || fail "entries with different times: $times"
modes=$(echo "$listing" | awk '{ print $1 }' | sort -u)
[ "$modes" = "-rw-r--r--" ] || fail "entry modes: $modes"
mkdir "$work/unpacked"
tar -xzf "$work/a.tgz" -C "$work/unpacked"
node -e '
  const manifest = require(process.argv[1]);
  const problems = [];
  if (manifest.version !== process.argv[2]) problems.push(`version ${manifest.version}`);
  if (manifest.name !== "@quorixgc/vl-marker") problems.push(`name ${manifest.name}`);
  for (const field of ["dependencies", "peerDependencies", "optionalDependencies"]) {
    if (manifest[field]) problems.push(`${field} given`);
  }
  if (problems.length) { console.log(problems.join(", ")); process.exit(1); }
' "$work/unpacked/package/package.json" "$npm_version" ||
  fail "the packed package.json, expected version $npm_version"
cmp -s "$classic" "$work/unpacked/package/vl-marker.classic.js" ||
  fail "the packed classic build is not the build's"
echo "package checks: $failures failed"
[ "$failures" = 0 ]
