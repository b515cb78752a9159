#!/bin/sh
# reproducible_build_test.sh SOURCE_DIR TESTED_DLL VERSION WORKDIR: copies the sources into two
# checkouts at different paths, runs scripts/package.sh in each (two clean builds in
# different directories), and checks that the zips, the Windows Installer packages, the
# packed extension and the client library's npm package are byte for byte the same, and
# that the 32-bit plug-in in the zip and in the packages is the very DLL this build tree
# tested; then rebuilds the second checkout with a throwaway release key (only what the
# key changes is made again) and checks that the release names its ID alone.
set -eu
root=$1 tested_dll=$2 version=$3 work=$4
rm -rf "$work"
unset VLM_SIGN_CERT VLM_SIGN_KEY VLM_SIGN_PKCS12 VLM_SIGN_SETTINGS VLM_EXTENSION_KEY \
  VLM_STORE_EXTENSION_IDS VLM_EXTENSION_URL 2>/dev/null || true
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
release_files=$(cd "$1/build/package" && ls vl_marker-*.zip vl_marker-*.msi vl_marker-*.crx vl_marker-*.xpi updates.xml* quorixgc-vl-marker-*.tgz)
printf '%s\n' "$release_files" | grep -q '^quorixgc-vl-marker-.*\.tgz$' || fail "no npm package was built"
for kind in win32.zip win64.zip win32-peruser.msi win32-permachine.msi win64-permachine.msi \
    extension-$version.zip extension-$version.crx extension-$version.xpi; do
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
for zip in "$1"/build/package/vl_marker-*-win*.zip; do
  (cd "$work" && rm -rf unpacked && mkdir unpacked && cd unpacked && unzip -q "$zip" &&
   cd vl_marker-* && sha256sum -c --quiet SHA256SUMS) ||
    fail "SHA256SUMS does not match the files of $(basename "$zip")"
done

# A release key from settings: every text the release holds that names an extension ID
# (the zips' folders, the packages' files, the update manifest) names its ID.
checkout=$2
mkdir -p "$work/release-key"
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$work/release-key/key.pem" 2>/dev/null
release_id=$(openssl pkey -in "$work/release-key/key.pem" -pubout -outform DER | sha256sum |
  cut -c1-32 | tr 0-9a-f a-p)
echo "== release key build, ID $release_id"
for preset in release-win32 release-win64; do
  (cd "$checkout" && VLM_EXTENSION_KEY="$work/release-key/key.pem" cmake --preset "$preset" &&
   cmake --build --preset "$preset") > "$checkout.log" 2>&1 || { cat "$checkout.log"; exit 1; }
done
! grep -q "PRIVATE KEY" "$checkout.log" || fail "the build printed the release key"
out=$checkout/build/package
for msi in "$out"/vl_marker-*.msi; do
  mkdir -p "$work/release-key/msi/$(basename "$msi")"
  (cd "$work/release-key/msi/$(basename "$msi")" && msiextract "$msi" >/dev/null)
done
named=$(find "$out"/vl_marker-*-win32 "$out"/vl_marker-*-win64 "$out"/updates.xml* "$work/release-key/msi" \
          -type f \( -name '*.json' -o -name '*.txt' -o -name '*.cmd' -o -name '*.xml*' -o -name '*.md' \) \
          -exec grep -ohE '(^|[^a-z])[a-p]{32}([^a-z]|$)' {} + | grep -oE '[a-p]{32}' | sort | uniq -c)
echo "IDs named in the release: $named"
[ "$(printf '%s\n' "$named" | awk '{print $2}')" = "$release_id" ] ||
  fail "the release names IDs other than its key's $release_id: $named"
grep -q "chrome-extension://$release_id/" "$out"/vl_marker-*-win32/com.quorixgc.vl_marker.chromium.json ||
  fail "the host manifest does not allow $release_id"

echo "reproducibility checks: $failures failed"
[ "$failures" = 0 ]
