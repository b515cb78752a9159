#!/bin/sh
# origin_policy_through_nphost.sh WINE_RUN PREFIX NPHOST DLL CIDINFO HOST: the real
# plug-in under origin policies written into Wine's registry, with nphost answering
# NPNVdocumentOrigin as --origin says: without a policy every page gets the identifier
# and the origin is never asked; with one, only the origins it allows, and a refused
# page leaves the store as it was. cidinfo and vl_marker_host --policy show the policy
# in force. Both policy keys are removed when the test ends, whatever its outcome.
set -u
run=$1 prefix=$2 nphost=$3 dll=$4 cidinfo=$5 host=$6
. "$(dirname "$0")/e2e_lib.sh"
machine_key='HKLM\Software\Policies\QuorixGC'
user_key='HKCU\Software\Policies\QuorixGC'
store='Software\AppDataLow\Software\QuorixIE'
store_key="HKCU\\$store"

reg() { "$run" "$prefix" reg "$@" >/dev/null 2>&1; }
clear_policies() {
  reg delete "$machine_key" /f
  reg delete "$user_key" /f
}
trap 'clear_policies; rm -f "$out" "$err"' EXIT
trap 'exit 1' INT TERM HUP
store_key_missing() { ! reg query "$store_key"; }
allow() { # allow HIVE_KEY ORIGIN...: that hive's policy allows exactly these origins
  hive_key=$1
  shift
  data=$(printf '%s\\0' "$@")
  reg add "$hive_key\\vl_marker" /v AllowedOrigins /t REG_MULTI_SZ /d "${data%\\0}" /f
}
answered() { [ "$status" = 0 ] && [ -z "$got_err" ] && [ "$got_out" = "$1" ]; }
refused() {
  [ "$status" = 1 ] && [ -z "$got_out" ] && printf '%s' "$got_err" | grep -q "Origin not allowed"
}
origin_requests() { printf '%s\n' "$got_err" | grep -c "NPN_GetValue(.*NPNVdocumentOrigin"; }

clear_policies
host --origin https://any.example "$dll" getCID
cid=$got_out
check "no policy: a page of any origin gets the identifier" \
  '[ "$status" = 0 ] && printf "%s" "$cid" | grep -qx "[0-9a-f]\{8\}"'
host --trace "$dll" getCID
check "no policy: the opaque origin answers too, and the origin is never asked" \
  '[ "$status" = 0 ] && printf "%s\n" "$got_out" | grep -qx "$cid" && [ "$(origin_requests)" = 0 ]'

allow "$machine_key" http://127.0.0.1:8080
reg delete "$store_key" /f
check "the store key is gone before the refused calls" 'store_key_missing'
for origin in http://127.0.0.1:8081 http://localhost:8080 https://127.0.0.1:8080 null ""; do
  host --origin "$origin" "$dll" getCID
  check "machine policy: '$origin' is refused with Origin not allowed, exit status 1" 'refused'
done
host "$dll" getCID
check "machine policy: a page without an origin of its own is refused" 'refused'
check "refused calls derived and stored nothing: the store key is still missing" \
  'store_key_missing'
host --origin http://127.0.0.1:8080 "$dll" getCID
check "machine policy: the allowed origin gets this machine's identifier" 'answered "$cid"'
check "the allowed call stored it" '[ "$(stored_value "$store")" = "$cid" ]'

host --trace --instances 2 --repeat 3 --origin http://127.0.0.1:8080 "$dll" getCID
check "the origin is asked once per instance, its text freed, no breach" \
  '[ "$status" = 0 ] && [ "$(printf "%s\n" "$got_out" | grep -cx "$cid")" = 6 ] &&
   [ "$(origin_requests)" = 2 ] && ! printf "%s" "$got_err" | grep -q "rule breach" &&
   in_order "$got_err" "NPN_GetValue(" "NPNVdocumentOrigin" "\"http://127.0.0.1:8080\" at " \
     "NPN_MemFree("'

policy_lines='policy: HKEY_LOCAL_MACHINE\Software\Policies\QuorixGC\vl_marker\AllowedOrigins (in force)
entry: http://127.0.0.1:8080 -> allowed: http://127.0.0.1:8080'
got_out=$("$run" "$prefix" "$cidinfo" | tr -d '\r')
check "cidinfo ends with the policy in force and its entry, after its own lines" \
  '[ "$(printf "%s\n" "$got_out" | tail -n 2)" = "$policy_lines" ] &&
   in_order "$got_out" "derived: $cid" "stored: $cid" "value: cid" "policy: "'
got_out=$("$run" "$prefix" "$host" --policy | tr -d '\r')
check "vl_marker_host --policy shows the same" '[ "$got_out" = "$policy_lines" ]'

clear_policies
allow "$user_key" https://user.example http://127.0.0.1:8080
host --origin https://user.example "$dll" getCID
check "user policy alone: its origin gets the identifier" 'answered "$cid"'
host --origin https://other.example "$dll" getCID
check "user policy alone: another origin is refused" 'refused'

allow "$machine_key" http://127.0.0.1:8080
host --origin https://user.example "$dll" getCID
check "machine policy over the user's: an origin only the user's allows is refused" 'refused'
host --origin http://127.0.0.1:8080 "$dll" getCID
check "machine policy over the user's: the machine's origin gets the identifier" 'answered "$cid"'

summary
