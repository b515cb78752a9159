#!/bin/sh
# The probes cidinfo reads under Wine agree with Wine's own tools (the serial with
# `vol c:`, the name with %COMPUTERNAME%, the MAC with the first adapter that
# `ipconfig /all` lists with a physical address), and the identifier it derives equals
# the first 8 hex digits of md5sum over those texts.
set -eu
run=$1 prefix=$2 exe=$3
w() { "$run" "$prefix" "$@" | tr -d '\r'; }
out=$(w "$exe")
printf '%s\n' "$out"
field() { printf '%s\n' "$out" | sed -n "s/^$1: //p"; }
mac=$(field mac) serial=$(field serial) name=$(field name) derived=$(field derived)
failed=0
differs() { echo "FAIL: cidinfo's $1 is '$2', $3 says '$4'"; failed=1; }

vol_serial=$(w cmd /c vol c: | sed -n 's/.*Serial Number is \([0-9A-Fa-f]\{4\}\)-\([0-9A-Fa-f]\{4\}\).*/\1\2/p')
[ -n "$vol_serial" ] && [ "$serial" = "$vol_serial" ] || differs serial "$serial" "vol c:" "$vol_serial"
computer=$(w cmd /c echo %COMPUTERNAME%)
[ -n "$computer" ] && [ "$name" = "$computer" ] || differs name "$name" "%COMPUTERNAME%" "$computer"
adapter=$(w ipconfig /all | sed -n 's/^ *Physical address[ .]*: *\([0-9A-Fa-f-]\{17\}\) *$/\1/p' |
  head -n 1 | tr -d '-' | tr 'A-F' 'a-f')
[ "$mac" = "$adapter" ] || differs MAC "$mac" "ipconfig /all" "$adapter"

expected=$(printf '%s%s%s' "$mac" "$serial" "$name" | md5sum | cut -c1-8)
if [ "$derived" != "$expected" ]; then
  echo "FAIL: derived '$derived', md5sum of the attributes gives '$expected'"
  failed=1
fi
exit "$failed"
