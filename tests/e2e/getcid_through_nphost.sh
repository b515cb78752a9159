#!/bin/sh
# getcid_through_nphost.sh WINE_RUN PREFIX NPHOST DLL CIDINFO: the real plug-in, driven
# through nphost as a page's script drives it, in a prefix that reports Windows 6 or
# later: the first call derives and stores the identifier, later calls read the store,
# every instance and call agrees, and other method names fail.
set -u
run=$1 prefix=$2 nphost=$3 dll=$4 cidinfo=$5
. "$(dirname "$0")/e2e_lib.sh"
key='Software\AppDataLow\Software\QuorixIE'
old_key='Software\QuorixIE'
"$run" "$prefix" reg delete "HKCU\\$key" /f >/dev/null 2>&1
"$run" "$prefix" reg delete "HKCU\\$old_key" /f >/dev/null 2>&1
check "a fresh user has no stored identifier" '[ -z "$(stored_value "$key")" ]'

host "$dll" getCID
first=$got_out
check "the first getCID prints 8 lower-case hex digits and nothing else" \
  '[ "$status" = 0 ] && [ -z "$got_err" ] && printf "%s" "$first" | grep -qx "[0-9a-f]\{8\}"'
check "the first getCID stored what it printed, as REG_SZ" '[ "$(stored_value "$key")" = "$first" ]'
check "nothing is stored under the Windows 5 key" '[ -z "$(stored_value "$old_key")" ]'
derived=$("$run" "$prefix" "$cidinfo" | tr -d '\r' | sed -n 's/^derived: //p')
check "the first getCID derived the identifier of this machine" '[ "$derived" = "$first" ]'

# A stored value that derivation could never give proves the next call reads the store.
"$run" "$prefix" reg add "HKCU\\$key" /v cid /t REG_SZ /d 5ca1ab1e /f >/dev/null 2>&1
host "$dll" getCID
check "a later getCID returns the stored value" '[ "$status" = 0 ] && [ "$got_out" = 5ca1ab1e ]'
"$run" "$prefix" reg add "HKCU\\$key" /v cid /t REG_SZ /d "$first" /f >/dev/null 2>&1
host "$dll" getCID
check "the second getCID prints the first one's identifier" '[ "$got_out" = "$first" ]'

host --instances 2 --repeat 3 "$dll" getCID
expected=$(printf '%s\n' "$first" "$first" "$first" "$first" "$first" "$first")
check "two instances, three calls each: six equal answers" \
  '[ "$status" = 0 ] && [ "$got_out" = "$expected" ] && [ -z "$got_err" ]'
host "$dll" getCID 1 2.5 true null text
check "getCID ignores its arguments" '[ "$status" = 0 ] && [ "$got_out" = "$first" ]'

for method in getcid GETCID getCIDx getCI getCID. "" get; do
  host "$dll" "$method"
  check "'$method' fails with Unknown method and exit status 1" \
    '[ "$status" = 1 ] && [ -z "$got_out" ] && printf "%s" "$got_err" | grep -q "Unknown method"'
done
check "failed calls leave the stored value alone" '[ "$(stored_value "$key")" = "$first" ]'

host --trace "$dll" getCID
check "--trace shows the whole road of one request, in order, and no breach" \
  '[ "$status" = 0 ] && [ "$got_out" = "$first" ] &&
   ! printf "%s" "$got_err" | grep -q "rule breach" &&
   in_order "$got_err" "LoadLibrary(" "NP_GetEntryPoints(" "NP_Initialize(" "NPP_New(" \
     "NPN_SetValue(" "NPPVpluginWindowBool (3), 0x00" "windowless" "NPP_SetWindow(" \
     "NPP_GetValue(" "NPPVpluginScriptableNPObject (15)" "NPN_CreateObject(" \
     "NPClass.allocate(" "NPN_RetainObject(" "NPClass.invoke(" "\"getCID\"" \
     "NPN_UTF8FromIdentifier(\"getCID\")" "NPN_MemAlloc(9)" "NPN_MemFree(" \
     "-> true, result string \"$first\"" "NPP_Destroy(" "NPN_ReleaseObject(" \
     "NPClass.deallocate(" "NP_Shutdown()" "FreeLibrary("'

host --cycles 40 "$dll" getCID
answers=$(printf '%s\n' "$got_out" | grep -cx "$first")
check "--cycles 40 answers the same in every cycle and reports the process" \
  '[ "$status" = 0 ] && [ "$answers" = 40 ] &&
   in_order "$got_out" "after warm-up (cycle 1): working_set=" " handles=" \
     "at the end (cycle 40 of 40): working_set=" " pagefile=" " handles="'

host --info "$dll"
check "--info shows the version resource's strings, the MIME type and the four exports" \
  '[ "$status" = 0 ] && [ -z "$got_err" ] &&
   in_order "$got_out" "translations: 0409 04E4;" "string block 040904E4:" "CompanyName: \" \"" \
     "FileDescription: \"QuorixGC CID helper\"" "FileVersion: \"1, 0, 0, 1\"" \
     "InternalName: \"vl_marker.dll\"" "LegalCopyright: \"\"" \
     "MIMEType: \"application/x-quorixgc\"" "OriginalFilename: \"vl_marker.dll\"" \
     "ProductVersion: \"1, 0, 0, 1\"" "MIME types: application/x-quorixgc" \
     "description: QuorixGC CID helper" "exports (ordinal name):" "1 NP_GetEntryPoints" \
     "2 NP_Initialize" "3 NP_Shutdown" "4 NP_GetMIMEDescription" \
     "MIME description: \"application/x-quorixgc::cid helper\""'
check "no other exports" '[ "$(printf "%s\n" "$got_out" | grep -c "^  [0-9]")" = 4 ]'

summary
