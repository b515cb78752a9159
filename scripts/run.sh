#!/bin/sh
# The main job: builds the Windows binaries and, under Wine in a prefix of the project's
# own (build/wine-main, kept between runs), loads vl_marker.dll in nphost as a browser
# does and prints what a page's getCID() receives: the first run derives and stores the
# identifier, later runs read it from the store. Then asks the native-messaging host
# (vl_marker_host.exe --get-cid), which answers pages in current browsers, the same.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 >/dev/null
prefix="$PWD/build/wine-main"
[ -d "$prefix" ] || cmake/wine-prefix.sh create "$prefix"
status=0
output=$(cmake/wine-run.sh "$prefix" build/win32/nphost.exe build/win32/vl_marker.dll getCID) ||
  status=$?
[ -z "$output" ] || printf '%s\n' "$output" | tr -d '\r'
host_status=0
host_output=$(cmake/wine-run.sh "$prefix" build/win32/vl_marker_host.exe --get-cid) ||
  host_status=$?
[ -z "$host_output" ] || printf 'vl_marker_host: %s\n' "$host_output" | tr -d '\r'
[ "$status" = 0 ] || exit "$status"
exit "$host_status"
