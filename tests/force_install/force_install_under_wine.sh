#!/bin/sh
# force_install_under_wine.sh SOURCE_DIR HOST_EXE CHROMIUM_ID FIREFOX_ID WORKDIR: the
# host's --force-install and --remove-force-install on a machine whose administrator
# has policies of their own, some of which a careless merge would take for ours or
# rewrite: a Chrome value named x naming our ID (Chromium reads only numbered values),
# an Edge value named "1 " likewise, their own Chromium entry for our ID, and a Firefox
# ExtensionSettings over several strings with a byte order mark, 1E2, a long integer
# and escapes. Install adds ours beside theirs (Chrome 3, Edge 2, Chromium left alone);
# remove leaves `reg export HKLM\Software\Policies` byte for byte as it was, and no key
# of the host's behind. After an upgrade from 1.0.0.1 (its URLs kept, no record, its
# entries among the administrator's and its Firefox member in JSON it rewrote itself),
# remove leaves the policies byte for byte as they were before that release. A Firefox
# value with a member given twice is refused: exit 1, a message naming the value,
# nothing changed.
set -eu
root=$1 host=$2 chromium_id=$3 firefox_id=$4 work=$5
prefix="$work/wineprefix"
rm -rf "$work"
mkdir -p "$work"
"$root/cmake/wine-prefix.sh" create "$prefix"
trap '"$root/cmake/wine-prefix.sh" remove "$prefix"' EXIT
w() { "$root/cmake/wine-run.sh" "$prefix" "$@"; }
winpath() { w winepath -w "$1" 2>/dev/null | tr -d '\r'; }

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

python3 - "$work/administrator.reg" "$chromium_id" <<'PY'
import sys
path, ours = sys.argv[1], sys.argv[2]
def multi_sz(strings):
    data = "".join(s + "\0" for s in strings) + "\0"
    return "hex(7):" + ",".join(f"{b:02x}" for b in data.encode("utf-16-le"))
settings = ["\ufeff{", '  "*": {"installation_mode": "blocked", "n": 1E2,',
            '        "big": 12345678901234567890123, "msg": "\\u00e9\\/ok"},',
            '  "other@example.com": {"installation_mode": "allowed"}', "}"]
policies = r"HKEY_LOCAL_MACHINE\Software\Policies"
text = f"""Windows Registry Editor Version 5.00

[{policies}\\Google\\Chrome\\ExtensionInstallForcelist]
"1"="aaaabbbbccccddddeeeeffffgggghhhh;https://clients2.google.com/service/update2/crx"
"2"="iiiijjjjkkkkllllmmmmnnnnoooopppp"
"x"="{ours};https://admin.example/x.xml"

[{policies}\\Microsoft\\Edge\\ExtensionInstallForcelist]
"1"="aaaabbbbccccddddeeeeffffgggghhhh"
"3"="iiiijjjjkkkkllllmmmmnnnnoooopppp"
"1 "="{ours}"

[{policies}\\Chromium\\ExtensionInstallForcelist]
"7"="{ours};https://admin.example/own.xml"

[{policies}\\Mozilla\\Firefox]
"ExtensionSettings"={multi_sz(settings)}
"""
open(path, "w", encoding="utf-16", newline="\r\n").write(text)
PY
w --64 reg import "$(winpath "$work/administrator.reg")" >/dev/null 2>&1 || fail "reg import"

policies='HKLM\Software\Policies'
export_policies() {
  rm -f "$1"
  w --64 reg export "$policies" "$(winpath "$1")" /y >/dev/null 2>&1 || fail "reg export to $1"
}
value() {
  w --64 reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
export_policies "$work/before.reg"

echo "== install"
w "$host" --force-install https://intranet.example/vl_marker/updates.xml \
  https://intranet.example/vl_marker/vl_marker.xpi > "$work/install.out" 2>&1 ||
  fail "install: exit status $?"
tr -d '\r' < "$work/install.out"
ours="$chromium_id;https://intranet.example/vl_marker/updates.xml"
[ "$(value "$policies\\Google\\Chrome\\ExtensionInstallForcelist" 3)" = "$ours" ] ||
  fail "Chrome's 3 is not ours"
[ "$(value "$policies\\Microsoft\\Edge\\ExtensionInstallForcelist" 2)" = "$ours" ] ||
  fail "Edge's 2 is not ours"
grep -q "Chromium: the administrator already lists" "$work/install.out" ||
  fail "install did not say that Chromium is left alone"
export_policies "$work/installed.reg"
python3 - "$work/installed.reg" "$firefox_id" <<'PY' || fail "Firefox's settings as installed"
import json, re, sys
text = open(sys.argv[1], encoding="utf-16").read()
hex_data = re.search(r'"ExtensionSettings"=hex\(7\):([0-9a-f,\\\s]+)', text).group(1)
data = bytes.fromhex(re.sub(r"[^0-9a-f]", "", hex_data)).decode("utf-16-le")
settings = json.loads(data.rstrip("\0").replace("\0", "\n").lstrip("\ufeff"))
assert settings[sys.argv[2]]["installation_mode"] == "force_installed", settings
assert settings["*"]["big"] == 12345678901234567890123 and settings["other@example.com"], settings
PY

echo "== remove"
w "$host" --remove-force-install > "$work/remove.out" 2>&1 || fail "remove: exit status $?"
tr -d '\r' < "$work/remove.out"
export_policies "$work/after.reg"
cmp -s "$work/before.reg" "$work/after.reg" || {
  fail "after install and remove the policies differ:"; diff "$work/before.reg" "$work/after.reg" | head -20; }
for view in /reg:64 /reg:32; do
  if w --64 reg query 'HKLM\Software\QuorixGC' $view >/dev/null 2>&1; then
    fail "remove left the host's key behind ($view)"
  fi
done

echo "== remove after an upgrade from 1.0.0.1, which kept only the URLs"
# The host keeps its key in its own registry view; the URLs go in both.
for view in /reg:64 /reg:32; do
  w --64 reg add 'HKLM\Software\QuorixGC\vl_marker' /v ExtensionUpdateUrl /t REG_SZ \
    /d https://intranet.example/vl_marker/updates.xml /f $view >/dev/null 2>&1 || fail "reg add URL"
  w --64 reg add 'HKLM\Software\QuorixGC\vl_marker' /v ExtensionXpiUrl /t REG_SZ \
    /d https://intranet.example/vl_marker/vl_marker.xpi /f $view >/dev/null 2>&1 || fail "reg add URL"
done
rewritten='{"*":{"installation_mode":"blocked"},"other@example.com":{"installation_mode":"allowed"}}'
w --64 reg add "$policies\\Mozilla\\Firefox" /v ExtensionSettings /t REG_SZ /d "$rewritten" /f \
  >/dev/null 2>&1 || fail "reg add"
export_policies "$work/upgraded_before.reg"
w --64 reg add "$policies\\Google\\Chrome\\ExtensionInstallForcelist" /v 3 /t REG_SZ /d "$ours" /f \
  >/dev/null 2>&1 || fail "reg add"
w --64 reg add "$policies\\Microsoft\\Edge\\ExtensionInstallForcelist" /v 2 /t REG_SZ /d "$ours" /f \
  >/dev/null 2>&1 || fail "reg add"
member="\"$firefox_id\":{\"install_url\":\"https:\\/\\/intranet.example\\/vl_marker\\/vl_marker.xpi\",\"installation_mode\":\"force_installed\"}"
w --64 reg add "$policies\\Mozilla\\Firefox" /v ExtensionSettings /t REG_SZ \
  /d "{\"*\":{\"installation_mode\":\"blocked\"},$member,\"other@example.com\":{\"installation_mode\":\"allowed\"}}" \
  /f >/dev/null 2>&1 || fail "reg add"
w "$host" --remove-force-install > "$work/upgraded_remove.out" 2>&1 || fail "remove: exit status $?"
tr -d '\r' < "$work/upgraded_remove.out"
export_policies "$work/upgraded_after.reg"
cmp -s "$work/upgraded_before.reg" "$work/upgraded_after.reg" || {
  fail "after the upgrade and remove the policies differ:"
  diff "$work/upgraded_before.reg" "$work/upgraded_after.reg" | head -20; }

echo "== a Firefox value with a member given twice is refused"
w --64 reg add "$policies\\Mozilla\\Firefox" /v ExtensionSettings /t REG_SZ \
  /d '{"a": 1, "a": 2}' /f >/dev/null 2>&1 || fail "reg add"
export_policies "$work/refused_before.reg"
if w "$host" --force-install https://intranet.example/vl_marker/updates.xml \
     https://intranet.example/vl_marker/vl_marker.xpi > "$work/refused.out" 2>&1; then
  fail "install succeeded over a duplicate member"
fi
grep -q 'Software\\Policies\\Mozilla\\Firefox\\ExtensionSettings is not a valid JSON object' \
  "$work/refused.out" || fail "no message naming the value: $(cat "$work/refused.out")"
export_policies "$work/refused_after.reg"
cmp -s "$work/refused_before.reg" "$work/refused_after.reg" || fail "the refused install changed policies"

echo "force-install under Wine: $failures failed"
[ "$failures" = 0 ]
