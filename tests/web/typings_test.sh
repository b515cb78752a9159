#!/bin/sh
# typings_test.sh WEB_DIR TESTS_DIR WORK: checks vl-marker.d.ts as a site's TypeScript
# sees it, through the package's own package.json (exports, types): usage.ts must pass
# `tsc --noEmit --strict`, and misuse.ts must have errors on exactly its lines marked "refused". TypeScript comes
# from npm, pinned, installed once into WORK.
set -eu
web_dir=$(cd "$1" && pwd)
tests_dir=$(cd "$2" && pwd)
work=$3
tsc=$("$tests_dir/../support/install_typescript.sh" "$work")
project="$work/project"
rm -rf "$project"
mkdir -p "$project/node_modules/@quorixgc"
ln -s "$web_dir" "$project/node_modules/@quorixgc/vl-marker"
printf '{"type":"module"}\n' > "$project/package.json"
cp "$tests_dir/usage.ts" "$tests_dir/misuse.ts" "$project/"
cd "$project"
flags="--noEmit --strict --target es2022 --module node16 --moduleResolution node16 --lib es2022,dom"
failures=0
# shellcheck disable=SC2086
if ! "$tsc" $flags usage.ts; then
  echo "FAIL usage.ts: the typings refuse a site's correct use"
  failures=$((failures + 1))
fi
# shellcheck disable=SC2086
"$tsc" $flags misuse.ts > misuse.out || true
expected=$(grep -n '// refused$' misuse.ts | cut -d: -f1)
reported=$(sed -n 's/^misuse\.ts(\([0-9]*\),[0-9]*): error.*/\1/p' misuse.out | sort -un)
if [ "$reported" != "$expected" ]; then
  echo "FAIL misuse.ts: errors on lines" $reported "but expected on lines" $expected
  cat misuse.out
  failures=$((failures + 1))
fi
echo "typings checks: $failures failed"
[ "$failures" = 0 ]
