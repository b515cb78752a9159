#!/bin/sh
# msi_force_install_test.sh SOURCE_DIR EXTENSION_PACKAGE FAMILY PLUGIN_DLL NPHOST_EXE HOST_EXE
# WORKDIR: the per-machine package of FAMILY, with the extension of EXTENSION_PACKAGE
# (whose identity.json names the IDs that the policies must name), installed under Wine's msiexec with EXTENSION_UPDATE_URL
# and EXTENSION_XPI_URL, on a machine whose administrator already has force-install
# policies: numbered ExtensionInstallForcelist entries of other extensions (Chrome 1
# and 2, Edge 1 and 3) and a Firefox ExtensionSettings JSON with a "*" member and
# another add-on, and a Chrome value named x naming our ID, which Chromium does not read
# as an entry. Read back with wine reg query in the 64-bit view and the 32-bit view:
# theirs untouched, ours at the first free number (Chrome 3, Edge 2, Chromium 1, Brave 1) and
# put into Firefox's JSON; a repair, and an upgrade without the properties, change
# nothing; after uninstall `reg export HKLM\Software\Policies` is byte for byte what it
# was, also after an upgrade from a release that kept the URLs but no record. A Firefox value that is not JSON fails the install and is left as it was; an
# install without the properties writes no policy.
set -eu
root=$1 package=$2 family=$3 dll=$4 nphost=$5 host=$6 work=$7
identity() { python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' \
  "$package/identity.json" "$1"; }
chromium_id=$(identity chromium_extension_id)
firefox_id=$(identity firefox_extension_id)
prefix="$work/wineprefix"
rm -rf "$work"
mkdir -p "$work"
unset VLM_SIGN_CERT VLM_SIGN_KEY VLM_SIGN_PKCS12 VLM_SIGN_SETTINGS 2>/dev/null || true
export SOURCE_DATE_EPOCH=1700000000

"$root/packaging/stage.sh" "$package" "$dll" "$nphost" "$host" 1.2.3.4 "$work/release" >/dev/null
"$root/packaging/msi.sh" "$family" 1.2.3.4 1.2.3004 "$work/release" "$work/package.msi"
"$root/packaging/msi.sh" "$family" 1.2.3.5 1.2.3005 "$work/release" "$work/newer.msi"
"$root/cmake/wine-prefix.sh" create "$prefix"
trap '"$root/cmake/wine-prefix.sh" stop "$prefix"; rm -rf "$prefix"' EXIT
w() { "$root/cmake/wine-run.sh" "$prefix" "$@"; }
msi=$(w winepath -w "$work/package.msi" 2>/dev/null | tr -d '\r')
newer_msi=$(w winepath -w "$work/newer.msi" 2>/dev/null | tr -d '\r')
msiexec() { w msiexec "$@" /qn ALLUSERS=1 > "$work/msiexec.log" 2>&1; }

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

policies='HKLM\Software\Policies'
chrome="$policies\\Google\\Chrome\\ExtensionInstallForcelist"
edge="$policies\\Microsoft\\Edge\\ExtensionInstallForcelist"
chromium="$policies\\Chromium\\ExtensionInstallForcelist"
# Brave reads Chromium's host registration but policies of its own.
brave="$policies\\BraveSoftware\\Brave\\ExtensionInstallForcelist"
firefox="$policies\\Mozilla\\Firefox"
ours="$chromium_id;https://intranet.example/vl_marker/updates.xml"
xpi=https://intranet.example/vl_marker/vl_marker.xpi
theirs1='aaaabbbbccccddddeeeeffffgggghhhh;https://clients2.google.com/service/update2/crx'
theirs2=iiiijjjjkkkkllllmmmmnnnnoooopppp
their_settings='{\0  "*": {"installation_mode": "blocked"},\0  "other@example.com": {"installation_mode": "force_installed",\0    "install_url": "https://intranet.example/other.xpi"}\0}'

add() { w reg add "$@" /f /reg:64 >/dev/null 2>&1 || fail "reg add $*"; }
add "$chrome" /v 1 /d "$theirs1"
add "$chrome" /v 2 /d "$theirs2"
add "$edge" /v 1 /d "$theirs1"
add "$edge" /v 3 /d "$theirs2"
add "$chrome" /v x /d "$chromium_id;https://admin.example/x.xml"
add "$firefox" /v ExtensionSettings /t REG_MULTI_SZ /d "$their_settings"

# All policies as a browser of either kind reads them; VIEW is /reg:64 or /reg:32.
policy_state() { w reg query "$policies" /s "$1" 2>&1 | tr -d '\r' | grep -v '^$'; }
# entry KEY NAME: a forcelist entry's data, in both views (they must agree).
entry() {
  a=$(w reg query "$1" /v "$2" /reg:64 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_SZ *//p")
  b=$(w reg query "$1" /v "$2" /reg:32 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_SZ *//p")
  [ "$a" = "$b" ] || fail "$1\\$2 is '$a' in the 64-bit view and '$b' in the 32-bit one"
  printf '%s' "$a"
}
# firefox_json VIEW: ExtensionSettings as Firefox reads it (strings joined by line
# breaks), parsed and printed in a canonical form; "invalid" when it is not JSON.
firefox_json() {
  w reg query "$firefox" /v ExtensionSettings "$1" 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *ExtensionSettings *REG_MULTI_SZ *//p' | python3 -c '
import json, sys
text = sys.stdin.read().rstrip("\n").replace("\\0", "\n")
try:
    print(json.dumps(json.loads(text), sort_keys=True))
except ValueError:
    print("invalid")'
}
their_json=$(firefox_json /reg:64)
[ "$their_json" != invalid ] || fail "the seeded ExtensionSettings does not parse"
# export_policies FILE: the policies as `reg export` writes them, in the 64-bit view.
export_policies() {
  rm -f "$1"
  w --64 reg export "$policies" "$(w winepath -w "$1" 2>/dev/null | tr -d '\r')" /y >/dev/null 2>&1 ||
    fail "reg export to $1"
}
export_policies "$work/before.reg"

echo "== install with EXTENSION_UPDATE_URL and EXTENSION_XPI_URL"
msiexec /i "$msi" EXTENSION_UPDATE_URL=https://intranet.example/vl_marker/updates.xml \
  EXTENSION_XPI_URL="$xpi" || fail "install: exit status $?: $(cat "$work/msiexec.log")"
cat "$work/msiexec.log"
[ "$(entry "$chrome" 1)" = "$theirs1" ] || fail "Chrome's entry 1 changed"
[ "$(entry "$chrome" 2)" = "$theirs2" ] || fail "Chrome's entry 2 changed"
[ "$(entry "$chrome" 3)" = "$ours" ] || fail "Chrome's entry 3 is '$(entry "$chrome" 3)', not ours"
[ "$(entry "$edge" 1)" = "$theirs1" ] || fail "Edge's entry 1 changed"
[ "$(entry "$edge" 2)" = "$ours" ] || fail "Edge's gap 2 is '$(entry "$edge" 2)', not ours"
[ "$(entry "$edge" 3)" = "$theirs2" ] || fail "Edge's entry 3 changed"
[ "$(entry "$chromium" 1)" = "$ours" ] || fail "Chromium's entry 1 is '$(entry "$chromium" 1)'"
[ "$(entry "$brave" 1)" = "$ours" ] || fail "Brave's entry 1 is '$(entry "$brave" 1)'"
expected_json=$(printf '%s' "$their_json" | python3 -c '
import json, sys
settings = json.load(sys.stdin)
settings[sys.argv[2]] = {"installation_mode": "force_installed", "install_url": sys.argv[1]}
print(json.dumps(settings, sort_keys=True))' "$xpi" "$firefox_id")
for view in /reg:64 /reg:32; do
  [ "$(firefox_json $view)" = "$expected_json" ] ||
    fail "Firefox's ExtensionSettings ($view) is $(firefox_json $view)"
done
[ "$(policy_state /reg:64)" = "$(policy_state /reg:32)" ] ||
  fail "the 32-bit view of the policies differs from the 64-bit one"
export_policies "$work/installed.reg"
record='HKLM\Software\QuorixGC\vl_marker\ForceInstall'
w --64 reg query "$record" /reg:64 >/dev/null 2>&1 || w --64 reg query "$record" /reg:32 >/dev/null 2>&1 ||
  fail "install recorded nothing under $record"
same_as() {  # same_as FILE WHAT: the policies now are byte for byte those of FILE
  export_policies "$work/now.reg"
  cmp -s "$1" "$work/now.reg" || {
    fail "$2:"
    iconv -f UTF-16 -t UTF-8 "$1" > "$work/expected.txt"
    iconv -f UTF-16 -t UTF-8 "$work/now.reg" > "$work/now.txt"
    diff "$work/expected.txt" "$work/now.txt" | head -20; }
}

echo "== a repair with the same properties changes nothing"
msiexec /i "$msi" REINSTALL=ALL REINSTALLMODE=vomus \
  EXTENSION_UPDATE_URL=https://intranet.example/vl_marker/updates.xml EXTENSION_XPI_URL="$xpi" ||
  fail "repair: exit status $?"
same_as "$work/installed.reg" "the repair changed the policies"

echo "== an upgrade without the properties keeps the registration"
msiexec /i "$newer_msi" || fail "upgrade: exit status $?"
same_as "$work/installed.reg" "the upgrade changed the policies"

echo "== uninstall"
msiexec /x "$newer_msi" || fail "uninstall: exit status $?"
cat "$work/msiexec.log"
same_as "$work/before.reg" "after uninstall the policies are not the administrator's"
for view in /reg:64 /reg:32; do
  if w --64 reg query "$record" $view >/dev/null 2>&1; then
    fail "uninstall left the record of what install wrote ($view)"
  fi
done

echo "== an upgrade from 1.0.0.1, which kept only the URLs, then uninstall"
# That release wrote the same entries but no record of them; the keys it made stay,
# since nothing tells whose they are.
for key in "$chromium" "$brave"; do  # (Wine's reg add of a bare key sets its default value)
  add "$key" /v 1 /d made-by-1.0.0.1
  w reg delete "$key" /v 1 /f /reg:64 >/dev/null 2>&1 || fail "reg delete $key"
done
export_policies "$work/upgraded_before.reg"
msiexec /i "$msi" EXTENSION_UPDATE_URL=https://intranet.example/vl_marker/updates.xml \
  EXTENSION_XPI_URL="$xpi" || fail "install: exit status $?"
for view in /reg:64 /reg:32; do w --64 reg delete "$record" /f $view >/dev/null 2>&1 || true; done
msiexec /i "$newer_msi" || fail "upgrade: exit status $?"
same_as "$work/installed.reg" "the upgrade from the release without a record changed the policies"
msiexec /x "$newer_msi" || fail "uninstall: exit status $?"
same_as "$work/upgraded_before.reg" "after the upgrade and uninstall the policies are not the administrator's"

echo "== a Firefox value that is not JSON fails the install and stays"
add "$firefox" /v ExtensionSettings /t REG_MULTI_SZ /d '{"*": {'
export_policies "$work/broken.reg"
if msiexec /i "$msi" EXTENSION_UPDATE_URL=https://intranet.example/vl_marker/updates.xml \
     EXTENSION_XPI_URL="$xpi"; then
  fail "the install succeeded over a Firefox value that is not JSON"
fi
grep -q 'is not a valid JSON object; left unchanged' "$work/msiexec.log" ||
  fail "no clear message: $(cat "$work/msiexec.log")"
same_as "$work/broken.reg" "the refused install changed policies"
for view in /reg:64 /reg:32; do
  if w reg query 'HKLM\Software\MozillaPlugins\@quorixgc/vl_marker' $view >/dev/null 2>&1; then
    fail "the failed install left the plug-in registered ($view)"
  fi
done

echo "== without the properties no policy is written"
msiexec /i "$msi" || fail "plain install: exit status $?"
same_as "$work/broken.reg" "a plain install changed the policies"
msiexec /x "$msi" || fail "plain uninstall: exit status $?"
same_as "$work/broken.reg" "a plain uninstall changed the policies"

echo "$family force-install checks: $failures failed"
[ "$failures" = 0 ]
