#!/bin/sh
# concurrent_first_getcid.sh CMAKE_DIR PREFIX NPHOST DLL: on a fresh Wine prefix (a
# user with no identifier yet), starts eight nphost processes at once, each calling
# getCID. All must answer, all answers must be equal, exactly one value must be
# stored and equal to them, and the store must read back afterwards.
set -eu
cmake_dir=$1
prefix=$2
nphost=$3
dll=$4
processes=8

"$cmake_dir/wine-prefix.sh" create "$prefix"
answers="$prefix-answers"
rm -rf "$answers"
mkdir -p "$answers"
# A prefix takes over a gigabyte: it goes when the test ends.
trap '"$cmake_dir/wine-prefix.sh" stop "$prefix"; rm -rf "$prefix" "$answers"' EXIT
w() { "$cmake_dir/wine-run.sh" "$prefix" "$@"; }
# One server kept up, so that the processes start against it together rather than
# queueing behind the first one's start of it.
w wineserver -p

pids=""
i=0
while [ "$i" -lt "$processes" ]; do
  w "$nphost" "$dll" getCID >"$answers/$i.raw" 2>"$answers/$i.err" &
  pids="$pids $!"
  i=$((i + 1))
done
failures=0
for pid in $pids; do
  wait "$pid" || failures=$((failures + 1))
done

# Windows programs end their lines with CR LF.
for raw in "$answers"/*.raw; do
  tr -d '\r' <"$raw" >"${raw%.raw}"
done

status=0
if [ "$failures" -ne 0 ]; then
  echo "FAIL: $failures of $processes processes did not succeed"
  cat "$answers"/*.err
  status=1
fi
first=$(cat "$answers/0")
for answer in "$answers"/[0-9]; do
  if ! grep -qx '[0-9a-f]\{8\}' "$answer"; then
    echo "FAIL: process $(basename "$answer") answered '$(cat "$answer")'"
    status=1
  elif [ "$(cat "$answer")" != "$first" ]; then
    echo "FAIL: process $(basename "$answer") answered $(cat "$answer"), process 0 $first"
    status=1
  fi
done

# Both store keys: exactly one "cid" value in all, holding the answer.
stored=""
for key in 'HKCU\Software\AppDataLow\Software\QuorixIE' 'HKCU\Software\QuorixIE'; do
  stored="$stored$(w reg query "$key" /v cid 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *cid *REG_SZ *//p')
"
done
values=$(printf '%s' "$stored" | grep -c . || true)
if [ "$values" -ne 1 ] || ! printf '%s' "$stored" | grep -qx "$first"; then
  echo "FAIL: expected one stored value $first, found: $(printf '%s' "$stored" | tr '\n' ' ')"
  status=1
fi

again=$(w "$nphost" "$dll" getCID 2>&1 | tr -d '\r') || true
if [ "$again" != "$first" ]; then
  echo "FAIL: a later call answered '$again', not $first"
  status=1
fi

[ "$status" -eq 0 ] && echo "$processes processes answered $first; one value stored"
exit "$status"
