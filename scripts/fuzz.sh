#!/bin/sh
# fuzz.sh [SECONDS] [TARGET...]: builds the fuzz targets with clang's libFuzzer, ASan
# and UBSan (the fuzz preset, into build/fuzz) and runs each named target (default:
# all) for SECONDS (default 60), all at once, each with fuzz/TARGET.dict when there is
# one. New inputs go to build/fuzz/corpus/TARGET, the seeds in fuzz/corpus/TARGET are
# only read; a crashing input lands in build/fuzz/findings/.
# Exits non-zero if any target found a failure.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
scripts/install-deps.sh

build=build/fuzz
cmake --workflow --preset fuzz

targets=${*:-$(ls fuzz/corpus)}
mkdir -p "$build/findings"
pids=""
for target in $targets; do
  mkdir -p "$build/corpus/$target"
  echo "== $target: ${seconds}s"
  dictionary=
  [ -f "fuzz/$target.dict" ] && dictionary="-dict=fuzz/$target.dict"
  # shellcheck disable=SC2086
  "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 $dictionary \
    -artifact_prefix="$build/findings/$target-" \
    "$build/corpus/$target" "fuzz/corpus/$target" >"$build/$target.log" 2>&1 &
  pids="$pids $!"
done
wait_status=0
for pid in $pids; do wait "$pid" || wait_status=1; done

for target in $targets; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$target.log" | tail -n 1)
  if grep -q '^==[0-9]*==ERROR\|^SUMMARY\|deadly signal' "$build/$target.log"; then
    echo "$target: FAILED after ${runs:-?} runs; see $build/$target.log"
    wait_status=1
  else
    echo "$target: ${runs:-?} runs, no failure"
  fi
done
exit "$wait_status"
