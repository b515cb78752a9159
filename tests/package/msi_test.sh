#!/bin/sh
# msi_test.sh SOURCE_DIR EXTENSION_PACKAGE FAMILY PLUGIN_DLL NPHOST_EXE HOST_EXE WORKDIR: builds the
# Windows Installer package of FAMILY (packaging/msi.sh) at two versions, checks that
# it asks for elevation only per machine, and, in a Wine prefix of its own, installs
# it silently with Wine's msiexec, as an administrator would. Then: a loader following
# the Mozilla rules finds the plug-in from the registration and nphost gets the
# identifier through it; the host answers getCID through each registered
# manifest; repair, upgrade to the higher version (one product remains) and a refused
# downgrade keep the stored identifier; uninstall leaves the registry (wine reg
# export) and the files of drive C: as they were before install, but for the stored
# identifier.
set -eu
root=$1 package=$2 family=$3 dll=$4 nphost=$5 host=$6 work=$7
prefix="$work/wineprefix"
rm -rf "$work"
mkdir -p "$work"
unset VLM_SIGN_CERT VLM_SIGN_KEY VLM_SIGN_PKCS12 VLM_SIGN_SETTINGS 2>/dev/null || true
export SOURCE_DATE_EPOCH=1700000000

case "$family" in
  win32-peruser) base='HKCU\Software' all_users= folder_var=APPDATA ;;
  win32-permachine) base='HKLM\Software\Wow6432Node' all_users=ALLUSERS=1 folder_var=ProgramFiles\(x86\) ;;
  win64-permachine) base='HKLM\Software' all_users=ALLUSERS=1 folder_var=ProgramW6432 ;;
  *) echo "unknown family $family" >&2; exit 2 ;;
esac

"$root/packaging/stage.sh" "$package" "$dll" "$nphost" "$host" 1.2.3.4 "$work/release" >/dev/null
"$root/packaging/msi.sh" "$family" 1.2.3.4 1.2.3004 "$work/release" "$work/old.msi"
"$root/packaging/msi.sh" "$family" 1.2.3.5 1.2.3005 "$work/release" "$work/new.msi"
echo "$family: $(stat -c %s "$work/old.msi") bytes"
# Word Count of the summary information: 8 says that installing needs no elevation.
words=$(msiinfo suminfo "$work/old.msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
case "$family:$(( ${words:-0} & 8 ))" in
  *-peruser:8|*-permachine:0) ;;
  *) echo "FAIL $family: summary Word Count '$words' asks for the wrong elevation"; exit 1 ;;
esac

"$root/cmake/wine-prefix.sh" create "$prefix"
# A prefix takes over a gigabyte: it goes when the test ends.
trap '"$root/cmake/wine-prefix.sh" stop "$prefix"; rm -rf "$prefix" "$work/export.reg"' EXIT
w() { "$root/cmake/wine-run.sh" "$prefix" "$@"; }
unix_path() { w winepath -u "$1" 2>/dev/null; }
win_path() { w winepath -w "$1" 2>/dev/null | tr -d '\r'; }
# msiexec ARG...: Wine's msiexec, silent; the exit status (cut to 8 bits by Wine).
msiexec() {
  # shellcheck disable=SC2086
  w msiexec "$@" /qn $all_users > "$work/msiexec.log" 2>&1
}

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# value KEY NAME: the data of a REG_SZ value (NAME empty: the key's default value).
value() {
  if [ -n "$2" ]; then
    w reg query "$1" /v "$2" /reg:64 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_SZ *//p"
  else
    w reg query "$1" /ve /reg:64 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p'
  fi
}
stored_cid() { value 'HKCU\Software\AppDataLow\Software\QuorixIE' cid; }

# Both hives as wine reg export writes them (64-bit view), as UTF-8 text.
exported() {
  for hive in HKCU 'HKLM\Software'; do
    w reg export "$hive" "$work/export.reg" /y /reg:64 >/dev/null 2>&1
    iconv -f UTF-16 -t UTF-8 "$work/export.reg" | tr -d '\r'
  done
}
# The registry and the files of drive C:, one line per key, value and file. Left out:
# the stored identifier's keys, the containers that Windows Installer keeps for its own
# bookkeeping (they exist on any Windows that has installed a package), and volatile
# device data.
state() {
  exported | awk '
      /^Windows Registry Editor/ { skip = 0; key = "" }  # each hive starts afresh
      /^\[/ { skip = ($0 ~ /^\[HKEY_CURRENT_USER\\Software\\AppDataLow(\\Software(\\QuorixIE)?)?\]$/ ||
                      $0 ~ /\\Microsoft\\Installer(\\(Features|Products|UpgradeCodes|Components|Patches|Assemblies))?\]$/ ||
                      $0 ~ /\\Installer\\UserData(\\S-1-5-[-0-9]*(\\(Components|Products|Patches))?)?\]$/ ||
                      $0 ~ /\\(Classes|CurrentVersion)\\Installer\]$/ ||
                      $0 ~ /\\Installer\\(Components|Products|Features|UpgradeCodes|Patches)\]$/)
              key = $0 }
      !skip && NF { print ($0 ~ /^\[/ ? $0 : key " " $0) }'
  (cd "$prefix/drive_c" && find . ! -path ./windows/Installer) | LC_ALL=C sort
}
expect_state() {
  state > "$work/now.txt"
  if ! cmp -s "$1" "$work/now.txt"; then
    fail "$2: registry or files differ from before install:"
    diff "$1" "$work/now.txt" | grep '^[<>]' | head -40
  fi
}
# products: how many products named like ours Windows lists for removal, and their versions.
products() {
  exported | awk '/^\[/ { in_uninstall = ($0 ~ /\\CurrentVersion\\Uninstall\\/) }
              in_uninstall && /^"DisplayName"="QuorixGC CID helper"$/ { n++ }
              in_uninstall && /^"DisplayVersion"=/ { v = v " " $0 }
              END { print n + 0 v }'
}

# What a Mozilla-family browser loads, over every MozillaPlugins entry of the package's root.
. "$root/tests/package/mozilla_lookup.sh"
mozilla_finds() {
  w reg query "$base\\MozillaPlugins" /reg:64 2>/dev/null | tr -d '\r' | grep -i 'MozillaPlugins\\' |
  while IFS= read -r key; do
    mozilla_plugin_files "$(value "$key" Path)"
  done
}

check_installed() {
  what=$1 version=$2
  plugin_key="$base\\MozillaPlugins\\@quorixgc/vl_marker"
  [ "$(value "$plugin_key" Version)" = "$version" ] ||
    fail "$what: registered Version '$(value "$plugin_key" Version)', expected $version"
  [ "$(value "$plugin_key" Path)" = "$install_dir_win\\npvl_marker.dll" ] ||
    fail "$what: Path '$(value "$plugin_key" Path)', expected $install_dir_win\\npvl_marker.dll"
  mime=$(value "$plugin_key\\MimeTypes\\application/x-quorixgc" Description)
  [ "$mime" = "cid helper" ] || fail "$what: MimeTypes\\application/x-quorixgc Description '$mime'"
  found=$(mozilla_finds)
  if [ "$found" != "$(unix_path "$install_dir_win")/npvl_marker.dll" ]; then
    fail "$what: the Mozilla rules find '$found'"
    return
  fi
  cmp -s "$found" "$work/release/vl_marker.dll" || fail "$what: installed plug-in differs from vl_marker.dll"
  status=0
  (cd "$work/release" && w nphost.exe "$(win_path "$found")" getCID \
     > "$work/cid.txt" 2> "$work/cid.err") || status=$?
  [ "$status" = 0 ] || fail "$what: nphost getCID: exit $status: $(cat "$work/cid.err")"
  cid=$(tr -d '\r\n' < "$work/cid.txt")
  printf '%s' "$cid" | grep -Eq '^[0-9a-f]{8}$' || fail "$what: getCID gave '$cid'"
  [ "$cid" = "$(stored_cid)" ] || fail "$what: getCID '$cid' is not the stored '$(stored_cid)'"
  check_host "$what" "$cid"
}

# check_host WHAT CID: each browser's registration names a manifest of the host, whose
# path (relative to the manifest's folder) starts a host that answers getCID with CID.
check_host() {
  asked=""
  for registration in $("$root/packaging/pack.py" value --product "$root/packaging/product.json" \
                        VLM_BROWSER_MANIFESTS); do
    browser_key="$base\\${registration%%:*}\\NativeMessagingHosts\\com.quorixgc.vl_marker"
    manifest_win=$(value "$browser_key" "")
    [ "$manifest_win" = "$install_dir_win\\com.quorixgc.vl_marker.${registration#*:}.json" ] ||
      { fail "$1: $browser_key names '$manifest_win'"; continue; }
    case "$asked" in *"$manifest_win"*) continue ;; esac
    asked="$asked $manifest_win"
    manifest=$(unix_path "$manifest_win")
    exe=$(python3 -c 'import json, os, sys
m = json.load(open(sys.argv[1]))
assert m["name"] == "com.quorixgc.vl_marker", m["name"]
print(os.path.join(os.path.dirname(sys.argv[1]), m["path"].replace("\\", "/")))' "$manifest") ||
      { fail "$1: manifest $manifest_win unreadable"; continue; }
    answer=$("$root/tests/package/ask_host.py" "$prefix" "$exe") || fail "$1: the host: $answer"
    [ "$answer" = "{\"cid\":\"$2\"}" ] || fail "$1: the host through $manifest_win answered '$answer'"
    printf '%s: the host through %s: %s\n' "$1" "$manifest_win" "$answer"
  done
}

old_msi=$(win_path "$work/old.msi") new_msi=$(win_path "$work/new.msi")
echo "== install $family 1.2.3.4 silently"
state > "$work/before.txt"
msiexec /i "$old_msi" || fail "install: exit status $?"
folder_win=$(w cmd /c "echo %$folder_var%" | tr -d '\r')
install_dir_win="$folder_win\\QuorixGC\\vl_marker"
state > "$work/installed.txt"
echo "the package wrote:"
diff "$work/before.txt" "$work/installed.txt" | sed -n 's/^> /  /p' |
  grep -v -e '\\Installer\\' -e '\\CurrentVersion\\Uninstall\\' -e '^  \./windows/Installer/' || true
check_installed install 1.2.3.4
cid=$(stored_cid)

echo "== repair restores a deleted file and value"
rm -f "$(unix_path "$install_dir_win")/npvl_marker.dll"
w reg delete "$base\\MozillaPlugins\\@quorixgc/vl_marker" /v Vendor /f /reg:64 >/dev/null 2>&1
# Wine's msiexec has no /f by product code; the REINSTALL property is the same repair.
msiexec /i "$old_msi" REINSTALL=ALL REINSTALLMODE=vomus ||
  fail "repair: exit status $?"
[ -f "$(unix_path "$install_dir_win")/npvl_marker.dll" ] || fail "repair did not restore the plug-in file"
[ "$(value "$base\\MozillaPlugins\\@quorixgc/vl_marker" Vendor)" = QuorixGC ] ||
  fail "repair did not restore the Vendor value"
[ "$(stored_cid)" = "$cid" ] || fail "repair changed the stored identifier to '$(stored_cid)'"

echo "== upgrade to 1.2.3.5"
msiexec /i "$new_msi" || fail "upgrade: exit status $?"
[ "$(products)" = '1 "DisplayVersion"="1.2.3005"' ] || fail "after the upgrade, products: $(products)"
check_installed upgrade 1.2.3.5
[ "$(stored_cid)" = "$cid" ] || fail "the upgrade changed the stored identifier"

echo "== a downgrade to 1.2.3.4 is refused"
if msiexec /i "$old_msi"; then
  fail "the older package installed over the newer one"
fi
[ "$(products)" = '1 "DisplayVersion"="1.2.3005"' ] || fail "after the refused downgrade, products: $(products)"

echo "== uninstall"
msiexec /x "$new_msi" || fail "uninstall: exit status $?"
expect_state "$work/before.txt" uninstall
[ "$(stored_cid)" = "$cid" ] || fail "uninstall changed or removed the stored identifier"

echo "$family checks: $failures failed"
[ "$failures" = 0 ]
