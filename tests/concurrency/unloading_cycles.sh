#!/bin/sh
# unloading_cycles.sh WINE_RUN PREFIX NPHOST DLL CYCLES: one nphost process loads,
# initialises, instantiates, calls getCID on, destroys, shuts down and frees the DLL
# CYCLES times. Every cycle must answer the same identifier, and the process's handle
# count and committed memory must stay where they were after the first cycle.
set -eu
wine_run=$1
prefix=$2
nphost=$3
dll=$4
cycles=$5
# A leak of one handle or a few hundred bytes per cycle shows far beyond these.
handle_slack=8
memory_slack=524288

exit_code=0
output=$("$wine_run" "$prefix" "$nphost" --cycles "$cycles" "$dll" getCID) || exit_code=$?
output=$(printf '%s\n' "$output" | tr -d '\r')
status=0
if [ "$exit_code" -ne 0 ]; then
  echo "FAIL: nphost exited with $exit_code"
  status=1
fi
answers=$(printf '%s\n' "$output" | grep -c '^[0-9a-f]\{8\}$' || true)
distinct=$(printf '%s\n' "$output" | grep '^[0-9a-f]\{8\}$' | sort -u | wc -l)
if [ "$answers" -ne "$cycles" ] || [ "$distinct" -ne 1 ]; then
  echo "FAIL: $answers answers in $cycles cycles, $distinct distinct"
  status=1
fi

field() {  # field LINE-PREFIX NAME
  printf '%s\n' "$output" | sed -n "s/^$1.* $2=\([0-9]*\).*/\1/p"
}
warm_handles=$(field 'after warm-up' handles)
end_handles=$(field 'at the end' handles)
warm_memory=$(field 'after warm-up' pagefile)
end_memory=$(field 'at the end' pagefile)
printf '%s\n' "$output" | grep -E '^(after warm-up|at the end)'
if [ -z "$warm_handles" ] || [ -z "$end_handles" ] || [ -z "$warm_memory" ] || [ -z "$end_memory" ]; then
  echo "FAIL: nphost printed no process figures"
  exit 1
fi
if [ "$end_handles" -gt $((warm_handles + handle_slack)) ]; then
  echo "FAIL: handles grew from $warm_handles to $end_handles"
  status=1
fi
if [ "$end_memory" -gt $((warm_memory + memory_slack)) ]; then
  echo "FAIL: committed memory grew from $warm_memory to $end_memory bytes"
  status=1
fi
exit "$status"
