#!/bin/sh
# nphost_checks.sh WINE_RUN PREFIX NPHOST PLUGIN_DIR MACHINE GROUP: runs nphost under Wine
# on the test plug-ins (built for MACHINE, as --info names it) and checks exit status,
# standard output and standard error of each case. GROUP is one of: runs, failures,
# breaches.
set -u
run=$1 prefix=$2 nphost=$3 plugins=$4 machine=$5 group=$6
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
passed=0 failed=0

# expect STATUS STDOUT STDERR ARG...: STDOUT must match exactly (after the console's
# \r are dropped; "*" accepts anything); STDERR must contain the text, or be empty when
# the text is empty.
expect() {
  want_status=$1 want_out=$2 want_err=$3
  shift 3
  "$run" "$prefix" "$nphost" "$@" >"$out" 2>"$err"
  status=$?
  got_out=$(tr -d '\r' <"$out")
  got_err=$(tr -d '\r' <"$err")
  problem=""
  [ "$status" = "$want_status" ] || problem="exit status $status, expected $want_status"
  if [ -z "$problem" ] && [ "$want_out" != "*" ] && [ "$got_out" != "$want_out" ]; then
    problem="standard output differs"
  fi
  if [ -z "$problem" ]; then
    if [ -z "$want_err" ]; then
      [ -z "$got_err" ] || problem="standard error not empty"
    else
      printf '%s' "$got_err" | grep -qF -- "$want_err" || problem="standard error lacks: $want_err"
    fi
  fi
  if [ -z "$problem" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: nphost $*: $problem"
    echo "--- standard output:"; printf '%s\n' "$got_out"
    echo "--- standard error:"; printf '%s\n' "$got_err"
  fi
}

# in_order FILE TEXT...: each text occurs in FILE, after the one before it.
in_order() {
  file=$1
  shift
  rest=$(cat "$file")
  for text in "$@"; do
    case "$rest" in
      *"$text"*) rest=${rest#*"$text"} ;;
      *) echo "FAIL: '$text' missing or out of order"; failed=$((failed + 1)); return ;;
    esac
  done
  passed=$((passed + 1))
}

good=$plugins/nptest_good.dll
# The sizes of the plug-in's and the browser's function tables for that machine.
case "$machine" in
  i386*) plugin_table=84 browser_table=236 ;;
  *) plugin_table=168 browser_table=472 ;;
esac
lines() { printf "$1"'\n%.0s' $(seq "$2"); }

case "$group" in
runs)
  expect 0 "hello" "" "$good" text
  expect 0 "int32:5 double:-2.5 bool:true bool:false null string:abc double:3e+09 string:0x10" "" \
    "$good" types 5 -2.5 true false null abc 3000000000 0x10
  expect 0 "undefined" "" "$good" echo
  expect 0 "2.5" "" "$good" echo 2.5
  expect 0 "ok" "" "$good" identifiers
  expect 0 "ok" "" "$good" page
  expect 0 "drawable handle" "" "$good" window
  expect 0 "window handle" "" "$plugins/nptest_windowed.dll" window
  expect 0 "application/x-nphost-test-alt" "" --type application/x-nphost-test-alt "$good" mime
  expect 0 "null" "" "$good" origin
  expect 0 "https://intranet.example.com:8443" "" --origin https://intranet.example.com:8443 \
    "$good" origin
  expect 0 "" "" --origin= "$good" origin
  expect 0 "" "" "$good"
  expect 0 "$(lines hello 6)" "" --repeat 3 --instances 2 "$good" text
  expect 0 "*" "" --cycles 3 "$good" text
  cycles=$(tr -d '\r' <"$out")
  printf '%s\n' "$cycles" | grep -c '^hello$' | grep -qx 3 &&
    printf '%s\n' "$cycles" | grep -q '^after warm-up (cycle 1): working_set=[0-9]* .*handles=[0-9]' &&
    printf '%s\n' "$cycles" | grep -q '^at the end (cycle 3 of 3): working_set=[0-9]*' ||
    { echo "FAIL: --cycles report: $cycles"; failed=$((failed + 1)); }

  expect 0 "hello" "trace: NP_GetEntryPoints" --trace "$good" text
  in_order "$err" "LoadLibrary(" "NP_GetEntryPoints({size=$plugin_table, version=0.29})" \
    "NP_Initialize({size=$browser_table, version=0.29})" "NPP_New(\"application/x-nphost-test\"" \
    "NPN_SetValue(" "NPPVpluginWindowBool (3), 0x00" "NPP_SetWindow(" "drawable" \
    "NPP_GetValue(" "NPPVpluginScriptableNPObject (15)" "NPN_CreateObject(" \
    "NPClass.allocate(" "NPN_RetainObject(" "NPClass.hasMethod(" "\"text\") -> true" \
    "NPClass.invoke(" "NPN_UTF8FromIdentifier(\"text\")" "NPN_MemFree(" \
    "-> true, result string \"hello\"" "NPP_Destroy(" "NPClass.deallocate(" "NP_Shutdown()" \
    "FreeLibrary("

  expect 0 "*" "" --info "$good"
  in_order "$out" "machine: $machine" "file version: 2.3.4.5" "product version: 6.7.8.9" \
    "file flags: 0x0 (mask 0x3f)" "file OS: 0x40004" "file type: 2 (DLL), subtype 0" \
    "translations: 0409 04E4;" "string block 040904E4:" "FileDescription: \"nphost test plug-in\"" \
    "MIMEType: \"application/x-nphost-test|application/x-nphost-test-alt\"" \
    "MIME types: application/x-nphost-test application/x-nphost-test-alt" \
    "description: nphost test plug-in" "exports (ordinal name):" "1 NP_GetEntryPoints" \
    "2 NP_Initialize" "3 NP_Shutdown" "4 NP_GetMIMEDescription" \
    "MIME description: \"application/x-nphost-test::nphost test;"
  expect 0 "*" "" --help
  in_order "$out" "usage: nphost" "--info" "--trace" "--type" "--repeat" "--instances" \
    "--cycles" "exit status:" "  0  success" "  1  the method failed" "  2  bad usage" \
    "  3  the plug-in could not be loaded" "  4  the plug-in broke a rule" \
    "  5  nphost itself failed"
  ;;
failures)
  expect 1 "" "\"throw\" raised an exception: thrown on purpose" "$good" throw
  expect 1 "" "\"fail\" failed: invoke returned false without an exception" "$good" fail
  expect 1 "" "\"Text\" raised an exception: no such method" --repeat 3 "$good" Text
  expect 3 "" "does not serve text/html; it declares application/x-nphost-test" \
    --type text/html "$good" text
  expect 3 "" "cannot find the plug-in" "$plugins/missing.dll" text
  expect 3 "" "has no version resource" "$plugins/nptest_no_version_resource.dll" text
  expect 3 "*" "has no version resource" --info "$plugins/nptest_no_version_resource.dll"
  in_order "$out" "machine: $machine" "version resource: none" "1 NP_GetEntryPoints"
  expect 3 "" "does not export NP_Shutdown (NPERR_INVALID_PLUGIN_ERROR (6))" \
    "$plugins/nptest_no_shutdown.dll" text
  if [ -f "$plugins/nptest_decorated_exports.dll" ]; then
    expect 3 "" "does not export NP_GetEntryPoints NP_Initialize NP_Shutdown; it exports NP_GetEntryPoints@4" \
      "$plugins/nptest_decorated_exports.dll" text
  fi
  expect 3 "" "NP_Initialize returned NPERR_INCOMPATIBLE_VERSION_ERROR (8)" \
    "$plugins/nptest_initialize_fails.dll" text
  expect 3 "" "NPP_New returned NPERR_OUT_OF_MEMORY_ERROR (5)" "$plugins/nptest_new_fails.dll" text
  expect 3 "" "LoadLibrary failed with Windows error 126 (" \
    "$plugins/nptest_missing_dependency.dll" text
  expect 2 "" "no plug-in DLL given"
  expect 2 "" "unknown option --bogus" --bogus "$good"
  expect 2 "" "--repeat takes a whole number" --repeat 0 "$good" text
  ;;
breaches)
  expect 4 "" "the string result of \"text\" at 0x" "$plugins/nptest_static_string.dll" text
  expect 4 "" "was not allocated with NPN_MemAlloc" "$plugins/nptest_static_string.dll" text
  expect 4 "" "NP_GetEntryPoints left the plug-in table's getvalue null" \
    "$plugins/nptest_null_getvalue.dll" text
  expect 4 "hello" "is still alive at shutdown with 1 reference(s)" \
    "$plugins/nptest_leaked_object.dll" text
  expect 4 "hello" "(5 bytes) is still alive at shutdown" "$plugins/nptest_leaked_buffer.dll" text
  expect 4 "hello" "NPN_ReleaseObject(0x" "$plugins/nptest_over_release.dll" text
  expect 4 "hello" "in NPP_Destroy: the object is not alive (a reference released once too often" \
    "$plugins/nptest_over_release.dll" text
  expect 4 "" "\"text\" raised the exception \"raised, yet returned true\" and then returned true" \
    "$plugins/nptest_exception_then_true.dll" text
  expect 4 "" "rule breach: the plug-in crashed (exception 0xc0000005" \
    "$plugins/nptest_crashes.dll" text
  # A breach outranks the method's own failure, and every cycle after it is skipped.
  expect 4 "*" "rule breach" --cycles 5 "$plugins/nptest_static_string.dll" text
  in_order "$out" "at the end (cycle 1 of 5)"
  ;;
*)
  echo "unknown group $group"
  exit 2
  ;;
esac

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
