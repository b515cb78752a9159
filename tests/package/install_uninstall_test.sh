#!/bin/sh
# install_uninstall_test.sh SOURCE_DIR EXTENSION_PACKAGE win32|win64 PLUGIN_DLL NPHOST_EXE HOST_EXE WORKDIR:
# stages the release folder of that build, then runs its install.cmd and uninstall.cmd
# under Wine (cmd /c; the 64-bit cmd for win64, as a 64-bit Windows runs a script) in a
# prefix of its own and inspects the result with wine reg query in the registry view a
# browser of that build reads: what install registers, that a loader following the Mozilla rules finds the installed file and
# that nphost gets the identifier through it, that the host answers
# through each browser's registered manifest, that names and paths with & ( ) are
# printed as they are, and that uninstall removes exactly what install added and never
# the stored identifier.
set -eu
root=$1 package=$2 platform=$3 dll=$4 nphost=$5 host=$6 work=$7
case "$platform" in
  win32) cmd=cmd view=/reg:32 ;;
  win64) cmd='--64 cmd' view=/reg:64 ;;
  *) echo "unknown platform $platform" >&2; exit 2 ;;
esac
prefix="$work/wineprefix"
rm -rf "$work"
mkdir -p "$work"
unset VLM_SIGN_CERT VLM_SIGN_KEY VLM_SIGN_PKCS12 VLM_SIGN_SETTINGS 2>/dev/null || true

"$root/packaging/stage.sh" "$package" "$dll" "$nphost" "$host" 1.2.3.4 "$work/release" >/dev/null
"$root/cmake/wine-prefix.sh" create "$prefix"
# A prefix takes over a gigabyte: it goes when the test ends.
trap '"$root/cmake/wine-prefix.sh" stop "$prefix"; rm -rf "$prefix"' EXIT

w() { "$root/cmake/wine-run.sh" "$prefix" "$@"; }
# in_dir DIR PROGRAM [ARG...]: runs a Windows program from DIR; prints its output and
# returns its exit status.
in_dir() {
  status=0
  (cd "$1" && shift && w "$@" > "$work/output.txt" 2>&1) || status=$?
  tr -d '\r' < "$work/output.txt"
  return $status
}
# shellcheck disable=SC2086
run_cmd() { dir=$1; shift; in_dir "$dir" $cmd /c "$@"; }
unix_path() { w winepath -u "$1" 2>/dev/null; }

plugins_key='HKCU\Software\MozillaPlugins'
plugin_key="$plugins_key\\@quorixgc/vl_marker"
appdata_win=$(w cmd /c 'echo %APPDATA%' | tr -d '\r')
appdata=$(unix_path "$appdata_win")
installed_win="$appdata_win\\QuorixGC\\vl_marker\\npvl_marker.dll"

failures=0
# printf, not echo: the messages hold Windows paths, whose backslashes dash's echo reads
# as escapes.
fail() { printf 'FAIL %s\n' "$*"; failures=$((failures + 1)); }

# The user's state that install may touch, and the stored identifiers it must keep.
host_name=com.quorixgc.vl_marker
# Each browser's key under Software and the host manifest it reads, as product.json says.
host_browsers=$("$root/packaging/pack.py" value --product "$root/packaging/product.json" VLM_BROWSER_MANIFESTS)
browser_names=$("$root/packaging/pack.py" value --product "$root/packaging/product.json" VLM_BROWSER_NAMES)
snapshot() {
  w reg query "$plugins_key" /s $view 2>&1 | tr -d '\r'
  for key in 'HKCU\Software\Google' 'HKCU\Software\Microsoft\Edge' 'HKCU\Software\Chromium' \
             'HKCU\Software\Mozilla'; do
    w reg query "$key" /s $view 2>&1 | tr -d '\r'
  done
  for key in 'HKCU\Software\QuorixIE' 'HKCU\Software\AppDataLow\Software\QuorixIE'; do
    w reg query "$key" /v cid $view 2>&1 | tr -d '\r'
  done
  (cd "$appdata" && find . | LC_ALL=C sort)
}

# value NAME [KEY]: the data of a REG_SZ value as wine reg query shows it.
value() {
  w reg query "${2:-$plugin_key}" /v "$1" $view 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_SZ *//p"
}
default_value() {
  w reg query "$1" /ve $view 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p'
}

# check_host DIR_WIN: each browser's registration names the manifest for it in DIR_WIN,
# each of those manifests names the host beside it, and the host answers getCID with the
# stored value.
check_host() {
  for registration in $host_browsers; do
    browser=${registration%%:*}
    manifest="$1\\$host_name.${registration#*:}.json"
    registered=$(default_value "HKCU\\Software\\$browser\\NativeMessagingHosts\\$host_name")
    [ "$registered" = "$manifest" ] || fail "$browser's host registration is '$registered', not $manifest"
  done
  for manifest in "$1\\$host_name.chromium.json" "$1\\$host_name.firefox.json"; do
    [ "$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["path"])' \
         "$(unix_path "$manifest")")" = vl_marker_host.exe ] || fail "$manifest does not name vl_marker_host.exe"
  done
  answer=$("$root/tests/package/ask_host.py" "$prefix" "$(unix_path "$1")/vl_marker_host.exe") ||
    fail "the installed host: $answer"
  [ "$answer" = '{"cid":"0badc0de"}' ] || fail "the installed host answered '$answer'"
}

# What a Mozilla-family browser loads, over every MozillaPlugins entry of the user.
. "$root/tests/package/mozilla_lookup.sh"
mozilla_finds() {
  w reg query "$plugins_key" $view 2>/dev/null | tr -d '\r' | grep '^HKEY_CURRENT_USER.*MozillaPlugins\\' |
  while IFS= read -r key; do
    mozilla_plugin_files "$(value Path "$key")"
  done
}

expect_same_state() {
  if [ "$(snapshot)" != "$1" ]; then
    fail "$2: the user's state differs from before install"
    snapshot > "$work/after.txt"
    printf '%s\n' "$1" > "$work/before.txt"
    diff "$work/before.txt" "$work/after.txt" || true
  fi
}

# Stored identifiers of an earlier use, on both key paths; they must outlive uninstall.
w reg add 'HKCU\Software\QuorixIE' /v cid /d 0badc0de /f $view >/dev/null 2>&1
w reg add 'HKCU\Software\AppDataLow\Software\QuorixIE' /v cid /d 0badc0de /f $view >/dev/null 2>&1

echo "== a profile that has no plug-in registered yet"
before=$(snapshot)
out=$(run_cmd "$work/release" install.cmd /quiet) || fail "install: exit status $?: $out"
[ "$(value Path)" = "$installed_win" ] || fail "Path is '$(value Path)', expected '$installed_win'"
[ "$(value Description)" = "QuorixGC CID helper" ] || fail "Description '$(value Description)'"
[ "$(value ProductName)" = "QuorixGC CID helper" ] || fail "ProductName '$(value ProductName)'"
[ "$(value Vendor)" = "QuorixGC" ] || fail "Vendor '$(value Vendor)'"
[ "$(value Version)" = "1.2.3.4" ] || fail "Version '$(value Version)'"
mime=$(value Description "$plugin_key\\MimeTypes\\application/x-quorixgc")
[ "$mime" = "cid helper" ] || fail "MimeTypes\\application/x-quorixgc Description '$mime'"
found=$(mozilla_finds)
if [ "$found" != "$(unix_path "$installed_win")" ]; then
  fail "the Mozilla rules find '$found', expected the installed npvl_marker.dll"
else
  cmp -s "$found" "$work/release/vl_marker.dll" || fail "installed file differs from vl_marker.dll"
  cid=$(in_dir "$work/release" nphost.exe "$installed_win" getCID) ||
    fail "nphost with the installed plug-in: $cid"
  [ "$cid" = 0badc0de ] || fail "getCID through the installed plug-in gave '$cid', not the stored 0badc0de"
fi
check_host "$appdata_win\\QuorixGC\\vl_marker"
out=$(run_cmd "$work/release" uninstall.cmd /quiet) || fail "uninstall: exit status $?: $out"
expect_same_state "$before" "fresh profile"
out=$(run_cmd "$work/release" uninstall.cmd /quiet) || fail "uninstall when not installed: $out"
expect_same_state "$before" "uninstall when not installed"

echo "== a profile with another plug-in and files of the vendor's"
w reg add "$plugins_key\\@other.example/plugin" /v Path /d 'C:\Other\npother.dll' /f $view >/dev/null 2>&1
mkdir -p "$appdata/QuorixGC"
echo kept > "$appdata/QuorixGC/notes.txt"
before=$(snapshot)
run_cmd "$work/release" install.cmd /quiet >/dev/null || fail "install into a crowded profile"
run_cmd "$work/release" install.cmd /quiet >/dev/null || fail "second install"
run_cmd "$work/release" uninstall.cmd /quiet >/dev/null || fail "uninstall from a crowded profile"
expect_same_state "$before" "crowded profile"

echo "== uninstall while a browser runs the installed host"
# A browser keeps the host running for as long as it runs: here the installed host
# waits on a pipe, after answering once, so that it surely runs. It is started as
# Chrome starts it, with the origin of the extension that the package holds.
extension_id=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["chromium_extension_id"])' \
  "$package/identity.json")
run_cmd "$work/release" install.cmd /quiet >/dev/null || fail "install before the held uninstall"
installed_state=$(snapshot)
rm -f "$work/host.in" "$work/host.out"
mkfifo "$work/host.in"
w "$appdata_win\\QuorixGC\\vl_marker\\vl_marker_host.exe" "chrome-extension://$extension_id/" \
  < "$work/host.in" > "$work/host.out" 2>/dev/null &
host_job=$!
exec 7> "$work/host.in"
printf '\023\000\000\000{"method":"getCID"}' >&7
tries=0
while [ ! -s "$work/host.out" ] && [ $tries -lt 100 ]; do sleep 0.2; tries=$((tries + 1)); done
[ -s "$work/host.out" ] || fail "the installed host did not answer"
if out=$(run_cmd "$work/release" uninstall.cmd /quiet); then
  fail "uninstall succeeded while the host ran: $out"
fi
case "$out" in
  *"in use in $appdata_win\\QuorixGC\\vl_marker: vl_marker_host.exe"*"Nothing was removed."*) ;;
  *) fail "uninstall did not say what to close: $out" ;;
esac
[ "$(snapshot)" = "$installed_state" ] || {
  fail "the refused uninstall changed registrations or files:"
  printf '%s\n' "$installed_state" > "$work/before.txt"; snapshot > "$work/after.txt"
  diff "$work/before.txt" "$work/after.txt" || true; }
exec 7>&-
wait "$host_job" || fail "the held host exited with status $?"
out=$(run_cmd "$work/release" uninstall.cmd /quiet) || fail "uninstall once the host ended: $out"
expect_same_state "$before" "uninstall once the host ended"

echo "== install.cmd without the plug-in beside it"
mkdir -p "$work/alone"
cp "$work/release/install.cmd" "$work/alone/"
if out=$(run_cmd "$work/alone" install.cmd /quiet); then
  fail "install without vl_marker.dll succeeded"
fi
case "$out" in *"vl_marker.dll was not found"*) ;; *) fail "no clear message: $out" ;; esac
expect_same_state "$before" "refused install"

echo "== a user name and profile folder with spaces, & and parentheses"
odd_win='C:\users\Jo & Al (1)\AppData\Roaming'
odd_dir="$odd_win\\QuorixGC\\vl_marker"
printf '@echo off\r\nset "USERNAME=Tom&Jerry (2)"\r\nset "APPDATA=%s"\r\ncall "%%~dp0%%~1" /quiet\r\n' \
  "$odd_win" > "$work/release/odd.cmd"
out=$(run_cmd "$work/release" odd.cmd install.cmd) || fail "install with an odd profile path: $out"
expected="vl_marker 1.2.3.4 is installed for Tom&Jerry (2):
  plug-in file  $odd_dir\\npvl_marker.dll
  registration  $plugin_key
  host          $odd_dir\\vl_marker_host.exe
  host name     $host_name, for $browser_names"
expected="$expected
Restart your browser, then open getcid.html from a web server to check it:
README.txt, \"Opening getcid.html\", says how."
[ "$out" = "$expected" ] || { fail "install printed:"; printf '%s\n' "$out"; }
[ "$(value Path)" = "$odd_dir\\npvl_marker.dll" ] || fail "odd profile: Path '$(value Path)'"
[ -f "$(unix_path "$odd_dir\\npvl_marker.dll")" ] || fail "odd profile: file not installed"
check_host "$odd_dir"
out=$(run_cmd "$work/release" odd.cmd uninstall.cmd) || fail "uninstall with an odd profile path: $out"
[ "$out" = "vl_marker is removed for Tom&Jerry (2). Restart your browser to unload it." ] ||
  { fail "uninstall printed:"; printf '%s\n' "$out"; }
[ ! -e "$(unix_path "$odd_win")/QuorixGC" ] || fail "odd profile: QuorixGC folder left behind"
rm "$work/release/odd.cmd"
expect_same_state "$before" "odd profile path"

echo "$platform install/uninstall checks: $failures failed"
[ "$failures" = 0 ]
