#!/bin/sh
# Runs every benchmark and prints one table of figures and ratios (Markdown):
# the digest natively (x86-64 and -m32, against OpenSSL) and under Wine, with
# callgrind instruction counts. Results and raw output land in build/bench.
# BENCH_REPETITIONS, BENCH_MIN_TIME and BENCH_WINE_MIN_TIME (seconds per repetition of
# the digest and of the plug-in's paths) and BENCH_FIRST_CYCLES (processes timing the
# first plug-in cycle) trade time for noise.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh

repetitions=${BENCH_REPETITIONS:-15}
min_time=${BENCH_MIN_TIME:-0.05}
wine_min_time=${BENCH_WINE_MIN_TIME:-0.2}  # the plug-in's paths take milliseconds
out=build/bench
rm -rf "$out"
mkdir -p "$out"
records="$out/records.txt"
: >"$records"

log() { echo "$*" >&2; }

# Native benchmarks run on one core at real-time priority where root may ask for it,
# so that other work on the machine does not share their core.
if [ "$(id -u)" = 0 ] && chrt -f 10 true 2>/dev/null; then
  pinned() { taskset -c "$(($(nproc) - 1))" chrt -f 10 "$@"; }
else
  pinned() { "$@"; }
fi

for preset in native-release native32 win32 win64; do
  log "== building $preset"
  cmake --preset "$preset" >"$out/configure-$preset.log" 2>&1 || { cat "$out/configure-$preset.log" >&2; exit 1; }
  cmake --build --preset "$preset" >"$out/build-$preset.log" 2>&1 || { tail -40 "$out/build-$preset.log" >&2; exit 1; }
done

gbench_flags="--benchmark_format=csv --benchmark_repetitions=$repetitions \
  --benchmark_min_time=$min_time --benchmark_enable_random_interleaving=true"

# Native digest benchmarks, then their instruction counts under callgrind.
for pair in native-release:x86-64 native32:x86; do
  preset=${pair%%:*}
  build=${pair#*:}
  log "== digest, $build"
  # shellcheck disable=SC2086
  pinned "build/$preset/bench/digest_bench" $gbench_flags >"$out/digest-$build.csv" 2>"$out/digest-$build.err"
  awk -v build="$build" -f bench/gbench_csv_to_records.awk "$out/digest-$build.csv" >>"$records"

  log "== digest instructions, $build (callgrind)"
  mkdir -p "$out/callgrind-$build"
  valgrind --tool=callgrind --callgrind-out-file="$out/callgrind-$build/callgrind.out.%p" \
    "build/$preset/bench/digest_instructions" >"$out/callgrind-$build.log" 2>&1
  awk -v build="$build" -f bench/callgrind_to_records.awk "$out"/callgrind-$build/callgrind.out.*.* >>"$records"
done

# The Windows build under Wine, in a fresh prefix of the benchmarks' own; the
# footprint runs first, before anything has stored an identifier there.
prefix="$PWD/$out/wineprefix"
log "== Wine prefix"
cmake/wine-prefix.sh create "$prefix"
trap 'cmake/wine-prefix.sh stop "$prefix"' EXIT
log "== footprint, win32 under Wine"
cmake/wine-run.sh "$prefix" build/win32/footprint.exe | tr -d '\r' >>"$records"
log "== digest, win32 under Wine"
# shellcheck disable=SC2086
cmake/wine-run.sh "$prefix" build/win32/bench/digest_bench.exe $gbench_flags \
  | tr -d '\r' >"$out/digest-win32.csv"
awk -v build=win32 -f bench/gbench_csv_to_records.awk "$out/digest-win32.csv" >>"$records"

log "== getCID and the plug-in cycle, win32 under Wine"
# shellcheck disable=SC2086
cmake/wine-run.sh "$prefix" build/win32/getcid_bench.exe $gbench_flags --benchmark_min_time="$wine_min_time" \
  | tr -d '\r' >"$out/getcid-win32.csv"
awk -v build=win32 -f bench/gbench_csv_to_records.awk "$out/getcid-win32.csv" >>"$records"

log "== a fresh page's first getCID under origin policies, win32 and win64 under Wine"
for build in win32 win64; do
  cmake/wine-run.sh "$prefix" "build/$build/policy_first_call.exe" | tr -d '\r' | sed "s/^/$build /"
done >"$out/policy-first-call.txt"
awk -f bench/policy_first_call.awk "$out/policy-first-call.txt" >"$out/policy-first-call.md"

# A process's first plug-in cycle is timed in fresh processes, one cycle each.
log "== first plug-in cycle in fresh processes, win32 under Wine"
first_cycles=${BENCH_FIRST_CYCLES:-21}
k=0
while [ "$k" -lt "$first_cycles" ]; do
  cmake/wine-run.sh "$prefix" build/win32/first_cycle.exe | tr -d '\r'
  k=$((k + 1))
done >"$out/first-cycle-win32.csv"
awk -v build=win32 -f bench/gbench_csv_to_records.awk "$out/first-cycle-win32.csv" >>"$records"

objdump=i686-w64-mingw32-objdump
imports() { "$objdump" -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | tr '\n' ' ' | sed 's/ $//'; }
{
  echo "fact first_cycles $first_cycles"
  echo "fact dll_size $(stat -c %s build/win32/vl_marker.dll)"
  echo "fact empty_dll_size $(stat -c %s build/win32/vlm_empty.dll)"
  echo "fact dll_imports $(imports build/win32/vl_marker.dll)"
  echo "fact empty_dll_imports $(imports build/win32/vlm_empty.dll)"
  if tests/win32/imports_only_system_dlls.sh "$objdump" build/win32/vl_marker.dll >/dev/null; then
    echo "fact dll_imports_system_only 1"
  else
    echo "fact dll_imports_system_only 0"
  fi
} >>"$records"

{
  echo "fact cpu $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)"
  echo "fact cores $(nproc)"
  echo "fact compiler $(c++ --version | head -1)"
  echo "fact mingw $(i686-w64-mingw32-g++-posix --version | head -1)"
  echo "fact openssl OpenSSL $(dpkg-query -W -f='${Version}\n' libssl3 | head -1)"
  echo "fact wine $(wine --version)"
} >>"$records"

awk -f bench/report.awk "$records" | tee "$out/table.md"
{
  echo
  echo "### A fresh page's first getCID under an origin policy (policy_first_call.exe)"
  echo
  cat "$out/policy-first-call.md"
} | tee -a "$out/table.md"

log "== native host: page round trips and host start, win32 under Wine"
host_name=$(packaging/pack.py value --product packaging/product.json VLM_HOST_NAME)
/usr/bin/python3 bench/native_host/native_host_bench.py "$(command -v chromium)" "$PWD/build/win32/extension-package/extension" \
  "$PWD/build/win32/extension-package/$host_name.chromium.json" "$PWD/cmake/wine-run.sh" \
  "$prefix" "$PWD/build/win32" "$PWD/$out/native_host" | tee "$out/native_host.md"

log "== native host: an allowed site's calls while a refused site floods, win32 under Wine"
for browser in chromium firefox; do
  binary=$(command -v "$browser" || command -v "$browser-esr")
  /usr/bin/python3 bench/native_host/site_flood_bench.py "$browser" "$binary" \
    "$PWD/build/win32/extension-package/extension" \
    "$PWD/build/win32/extension-package/$host_name.$browser.json" "$PWD/cmake/wine-run.sh" \
    "$prefix" "$PWD/build/win32/vl_marker_host.exe" "$PWD/$out/flood-$browser"
done | tee "$out/flood.md"
