#!/bin/sh
# stage.sh EXTENSION_PACKAGE PLUGIN_DLL NPHOST_EXE HOST_EXE VERSION DIR: lays out the
# release folder DIR: the plug-in, nphost and the native messaging host
# vl_marker_host.exe (signed when signing settings are given, see sign.sh), from the
# packed extension EXTENSION_PACKAGE (pack.py) the host's two browser manifests, the
# extension unpacked and as store zip, .xpi, .crx and update manifest (or its
# template), the example page with the client library's classic-script build beside
# it, a sample origin policy (policy-example.reg) and its Group Policy templates
# (PolicyDefinitions/), the install scripts and user README
# with Windows line ends, and SHA256SUMS. Every file gets the release's time (pack.py
# epoch) and fixed permissions, so the folder is the same bytes on every build.
set -eu
[ $# -eq 6 ] ||
  { echo "usage: $0 EXTENSION_PACKAGE PLUGIN_DLL NPHOST_EXE HOST_EXE VERSION DIR" >&2; exit 2; }
package=$1 dll=$2 nphost=$3 host=$4 version=$5 dir=$6
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
epoch=$("$here/pack.py" epoch)

for input in "$dll" "$nphost" "$host" "$package/identity.json"; do
  [ -f "$input" ] || { echo "stage: $input not found" >&2; exit 1; }
done
rm -rf "$dir"
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

cp "$dll" "$dir/vl_marker.dll"
cp "$nphost" "$dir/nphost.exe"
cp "$host" "$dir/vl_marker_host.exe"
# The manifests name the host by a path relative to their own folder: they are
# installed beside it.
cp "$package"/*.json "$dir/"
rm "$dir/identity.json"
set -- "$dir/vl_marker.dll" "$dir/nphost.exe" "$dir/vl_marker_host.exe"
status=0
SOURCE_DATE_EPOCH=$epoch "$here/sign.sh" "$@" || status=$?
case $status in
  0) ;;
  3) echo "not signed (no signing settings given)" ;;
  *) exit "$status" ;;
esac

cp "$root/examples/getcid.html" "$dir/getcid.html"
# The page asks through the client library's classic-script build, kept beside it.
node "$root/web/build-classic.mjs" "$root/web/vl-marker.js" "$dir/vl-marker.classic.js"
# A sample of the administrator's origin policy; it is REGEDIT4 with CRLF line ends
# already, the form Windows' regedit reads.
cp "$here/policy-example.reg" "$dir/policy-example.reg"
# cmd.exe misreads labels in files with Unix line ends; Notepad of old shows one line.
# Their @VLM_...@ names come from product.json and the packed extension's identity.
for text in install.cmd uninstall.cmd README.txt; do
  "$here/pack.py" fill --product "$here/product.json" --identity "$package/identity.json" \
    --version "$version" "$here/$text" "$dir/$text.filled"
  sed -e 's/\r$//' -e 's/$/\r/' "$dir/$text.filled" > "$dir/$text"
  rm "$dir/$text.filled"
done

# The Group Policy templates of the origin policy, as Windows' PolicyDefinitions folder
# holds them.
"$here/policy_templates.py" --product "$here/product.json" "$dir/PolicyDefinitions"

# The extension unpacked (for a browser's "load unpacked"), for a store, for Firefox, for
# Chromium's force-install, and the update manifest that names the .crx.
cp -R "$package/extension" "$dir/extension"
cp "$package"/vl_marker-extension-* "$package"/updates.xml* "$dir/"

(cd "$dir" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort |
   while IFS= read -r file; do sha256sum "$file"; done > SHA256SUMS)

find "$dir" -type f -exec chmod 0644 {} +
find "$dir" -type d -exec chmod 0755 {} +
find "$dir" -exec touch -h -d "@$epoch" {} +
