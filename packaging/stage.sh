#!/bin/sh
# stage.sh PLUGIN_DLL NPHOST_EXE VERSION DIR [HOST_EXE]: lays out the release folder DIR:
# the plug-in and nphost (signed when signing settings are given, see sign.sh), the
# native messaging host vl_marker_host.exe with its two browser manifests when HOST_EXE
# is given, the browser extension (unpacked, and zipped for a browser's store) when the
# sources have one, the example page with the client library's classic-script build
# beside it, a sample origin policy (policy-example.reg), the install scripts and user
# README with Windows line ends, and SHA256SUMS. Every file
# gets the time SOURCE_DATE_EPOCH (default 2000-01-01) and fixed permissions, so the
# folder is the same bytes on every build.
set -eu
[ $# -eq 4 ] || [ $# -eq 5 ] ||
  { echo "usage: $0 PLUGIN_DLL NPHOST_EXE VERSION DIR [HOST_EXE]" >&2; exit 2; }
dll=$1 nphost=$2 version=$3 dir=$4 host=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
epoch=${SOURCE_DATE_EPOCH:-946684800}
manifests="$root/native_host/manifests"

for input in "$dll" "$nphost" ${host:+"$host"}; do
  [ -f "$input" ] || { echo "stage: $input not found" >&2; exit 1; }
done
rm -rf "$dir"
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

cp "$dll" "$dir/vl_marker.dll"
cp "$nphost" "$dir/nphost.exe"
set -- "$dir/vl_marker.dll" "$dir/nphost.exe"
if [ -n "$host" ]; then
  cp "$host" "$dir/vl_marker_host.exe"
  set -- "$@" "$dir/vl_marker_host.exe"
  # The manifests name the host by a path relative to their own folder: they are
  # installed beside it.
  for browser in chromium firefox; do
    manifest="$manifests/com.quorixgc.vl_marker.$browser.json"
    [ -f "$manifest" ] || { echo "stage: $manifest not found" >&2; exit 1; }
    cp "$manifest" "$dir/"
  done
fi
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
for text in install.cmd uninstall.cmd README.txt; do
  sed -e "s/@VLM_VERSION@/$version/g" -e 's/\r$//' -e 's/$/\r/' "$here/$text" > "$dir/$text"
done

if [ -f "$root/extension/manifest.json" ]; then
  # The store zip (manifest.json at its top), and the same files unpacked, for a
  # browser's "load unpacked".
  SOURCE_DATE_EPOCH=$epoch "$root/cmake/zip-extension.sh" "$root/extension" \
    "$dir/vl_marker-extension-$version.zip"
  mkdir "$dir/extension"
  (cd "$dir/extension" && unzip -q "$dir/vl_marker-extension-$version.zip")
fi

(cd "$dir" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort |
   while IFS= read -r file; do sha256sum "$file"; done > SHA256SUMS)

find "$dir" -type f -exec chmod 0644 {} +
find "$dir" -type d -exec chmod 0755 {} +
find "$dir" -exec touch -h -d "@$epoch" {} +
