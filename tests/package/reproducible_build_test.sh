#!/bin/sh
# reproducible_build_test.sh SOURCE_DIR TESTED_DLL WORKDIR: copies the sources into two
# checkouts at different paths, runs scripts/package.sh in each (two clean builds in
# different directories), and checks that the zips, the Windows Installer packages and
# the client library's npm package are byte for byte the same, and that the 32-bit
# plug-in in the zip and in the packages is the very DLL this build tree tested.
set -eu
root=$1 tested_dll=$2 work=$3
rm -rf "$work"
unset VLM_SIGN_CERT VLM_SIGN_KEY VLM_SIGN_PKCS12 VLM_SIGN_SETTINGS 2>/dev/null || true
export SOURCE_DATE_EPOCH=1700000000

checkouts="$work/first/src $work/second-checkout/a/longer/path/vl_marker"
for checkout in $checkouts; do
  mkdir -p "$checkout"
  tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$checkout" -xf -
  echo "== clean build in $checkout"
  "$checkout/scripts/package.sh" > "$checkout.log" 2>&1 || { cat "$checkout.log"; exit 1; }
done

set -- $checkouts
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
release_files=$(cd "$1/build/package" && ls vl_marker-*.zip vl_marker-*.msi quorixgc-vl-marker-*.tgz)
printf '%s\n' "$release_files" | grep -q '^quorixgc-vl-marker-.*\.tgz$' || fail "no npm package was built"
for kind in win32.zip win64.zip win32-peruser.msi win32-permachine.msi win64-permachine.msi; do
  printf '%s\n' "$release_files" | grep -q -- "-$kind\$" || fail "no vl_marker-*-$kind was built"
done
for file in $release_files; do
  cmp "$1/build/package/$file" "$2/build/package/$file" || fail "the two builds of $file differ"
  echo "$file: $(stat -c %s "$1/build/package/$file") bytes, sha256 $(sha256sum < "$1/build/package/$file" | cut -c1-64)"
done

zip_a=$(ls "$1"/build/package/vl_marker-*-win32.zip)
unzip -p "$zip_a" '*/vl_marker.dll' > "$work/shipped.dll"
cmp "$work/shipped.dll" "$tested_dll" || fail "the plug-in in $zip_a is not the DLL this build tested"
for msi in "$1"/build/package/vl_marker-*-win32-*.msi; do
  rm -rf "$work/msi" && mkdir -p "$work/msi"
  # msiextract lays the package's files out as they would be installed.
  (cd "$work/msi" && msiextract "$msi" >/dev/null)
  packaged=$(find "$work/msi" -name npvl_marker.dll)
  [ -n "$packaged" ] && cmp "$packaged" "$tested_dll" ||
    fail "the plug-in in $(basename "$msi") is not the DLL this build tested"
done
for zip in "$1"/build/package/vl_marker-*.zip; do
  (cd "$work" && rm -rf unpacked && mkdir unpacked && cd unpacked && unzip -q "$zip" &&
   cd vl_marker-* && sha256sum -c --quiet SHA256SUMS) ||
    fail "SHA256SUMS does not match the files of $(basename "$zip")"
done
echo "reproducibility checks: $failures failed"
[ "$failures" = 0 ]
