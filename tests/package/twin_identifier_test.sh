#!/bin/sh
# twin_identifier_test.sh SOURCE_DIR DLL64 NPHOST64 WIN32_BUILD_DIR OBJDUMP WORKDIR: in one
# 64-bit Wine prefix (one machine, one user), the x86-64 plug-in driven by the x86-64
# nphost and the i686 plug-in driven by the i686 nphost store and return the same
# identifier, whichever of them derives it first.
# Exit status 77 (skipped) when the 32-bit build is not there: run the win32 preset first.
set -eu
root=$1 dll64=$2 nphost64=$3 win32=$4 objdump=$5 work=$6
dll32="$win32/vl_marker.dll"
nphost32="$win32/nphost.exe"
for file in "$dll32" "$nphost32"; do
  if [ ! -f "$file" ]; then
    echo "SKIP: $file not found; build the win32 preset first (scripts/test.sh does)"
    exit 77
  fi
done

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

format_of() { "$objdump" -f "$1" | sed -n 's/.*file format //p'; }
[ "$(format_of "$dll64")" = pei-x86-64 ] || fail "$dll64 is $(format_of "$dll64"), not x86-64"
[ "$(format_of "$nphost64")" = pei-x86-64 ] || fail "$nphost64 is not x86-64"
[ "$(format_of "$dll32")" = pei-i386 ] || fail "$dll32 is $(format_of "$dll32"), not i386"

rm -rf "$work"
mkdir -p "$work"
prefix="$work/wineprefix"
"$root/cmake/wine-prefix.sh" create "$prefix"
# A prefix takes over a gigabyte: it goes when the test ends.
trap '"$root/cmake/wine-prefix.sh" stop "$prefix"; rm -rf "$prefix"' EXIT
w() { "$root/cmake/wine-run.sh" "$prefix" "$@"; }

# get_cid NPHOST DLL: the identifier that the plug-in returns to a page.
get_cid() {
  status=0
  w "$1" "$2" getCID > "$work/cid.txt" 2> "$work/cid.err" || status=$?
  [ "$status" = 0 ] || { fail "$(basename "$1") $(basename "$2") getCID: exit $status: $(cat "$work/cid.err")"; }
  tr -d '\r\n' < "$work/cid.txt"
}
stored_cid() {
  w reg query 'HKCU\Software\AppDataLow\Software\QuorixIE' /v cid 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *cid *REG_SZ *//p'
}
forget_cid() {
  w reg delete 'HKCU\Software\AppDataLow\Software\QuorixIE' /v cid /f >/dev/null 2>&1 || true
}

# Both plug-ins are copied beside their hosts, as a user would lay them out.
mkdir -p "$work/x64" "$work/x86"
cp "$dll64" "$nphost64" "$work/x64/"
cp "$dll32" "$nphost32" "$work/x86/"
host64="$work/x64/$(basename "$nphost64")" plugin64="$work/x64/$(basename "$dll64")"
host32="$work/x86/nphost.exe" plugin32="$work/x86/vl_marker.dll"

echo "== the 64-bit plug-in derives first"
forget_cid
first64=$(get_cid "$host64" "$plugin64")
stored=$(stored_cid)
then32=$(get_cid "$host32" "$plugin32")
echo "64-bit derived '$first64', stored '$stored', 32-bit read '$then32'"
printf '%s' "$first64" | grep -Eq '^[0-9a-f]{8}$' || fail "64-bit identifier '$first64' is not 8 hex digits"
[ "$stored" = "$first64" ] || fail "stored '$stored' differs from the 64-bit answer '$first64'"
[ "$then32" = "$first64" ] || fail "32-bit answer '$then32' differs from the 64-bit one '$first64'"

echo "== the 32-bit plug-in derives first"
forget_cid
first32=$(get_cid "$host32" "$plugin32")
stored=$(stored_cid)
then64=$(get_cid "$host64" "$plugin64")
echo "32-bit derived '$first32', stored '$stored', 64-bit read '$then64'"
[ "$first32" = "$first64" ] || fail "the 32-bit derivation '$first32' differs from the 64-bit one '$first64'"
[ "$stored" = "$first32" ] || fail "stored '$stored' differs from the 32-bit answer '$first32'"
[ "$then64" = "$first32" ] || fail "64-bit answer '$then64' differs from the 32-bit one '$first32'"

# A value that neither could derive proves that both read the one store.
echo "== a stored value of an earlier use"
w reg add 'HKCU\Software\AppDataLow\Software\QuorixIE' /v cid /d 0badc0de /f >/dev/null 2>&1
from64=$(get_cid "$host64" "$plugin64")
from32=$(get_cid "$host32" "$plugin32")
echo "64-bit read '$from64', 32-bit read '$from32'"
if [ "$from64" != 0badc0de ] || [ "$from32" != 0badc0de ]; then
  fail "the plug-ins read '$from64' (64-bit) and '$from32' (32-bit), not the stored 0badc0de"
fi

echo "twin checks: $failures failed"
[ "$failures" = 0 ]
