#!/bin/sh
# policy_from_wine_registry.sh WINE_RUN PREFIX PROBE EXAMPLE_REG: writes origin policies
# into Wine's real registry with `reg add` and `regedit`, and checks what the real
# binding reads from them: no policy, the user's alone, the machine's over the user's,
# a value of the wrong type, and the example .reg file shipped to administrators.
# Both policy keys are removed when the test ends, whatever its outcome.
set -u
wine_run=$1
prefix=$2
probe=$3
example_reg=$4

machine_key='HKLM\Software\Policies\QuorixGC'
user_key='HKCU\Software\Policies\QuorixGC'
failures=0

reg() { "$wine_run" "$prefix" reg "$@" >/dev/null 2>&1; }
clear_policies() {
  reg delete "$machine_key" /f
  reg delete "$user_key" /f
}
trap clear_policies EXIT
trap 'exit 1' INT TERM HUP

# check NAME EXPECTED_LINE... -- ORIGIN...: the probe's output holds each expected line.
check() {
  name=$1
  shift
  expected=""
  while [ "$1" != "--" ]; do
    expected="$expected$1
"
    shift
  done
  shift
  output=$("$wine_run" "$prefix" "$probe" "$@" | tr -d '\r')
  missing=$(printf '%s' "$expected" | while IFS= read -r line; do
    printf '%s\n' "$output" | grep -qxF -- "$line" || printf '  missing: %s\n' "$line"
  done)
  if [ -n "$missing" ]; then
    echo "FAIL: $name"
    echo "$missing"
    echo "  output:"
    printf '%s\n' "$output" | sed 's/^/    /'
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

clear_policies
check "no policy: every origin may ask" \
  "load: none" "policy: none (every page may ask)" \
  "https://any.example: allowed" "null: allowed" \
  -- https://any.example null

reg add "$user_key\\vl_marker" /v AllowedOrigins /t REG_MULTI_SZ \
  /d 'http://127.0.0.1:8080\0http://bad/path' /f
check "user policy alone" \
  "load: in force" \
  'policy: HKEY_CURRENT_USER\Software\Policies\QuorixGC\vl_marker\AllowedOrigins (in force)' \
  "entry: http://127.0.0.1:8080 -> allowed: http://127.0.0.1:8080" \
  "entry: http://bad/path -> ignored: path, query or fragment after the host (an origin has none, not even /)" \
  "http://127.0.0.1:8080: allowed" "http://localhost:8080: refused" "null: refused" \
  -- http://127.0.0.1:8080 http://localhost:8080 null

# The machine key exists without the value: still the user's policy.
reg add "$machine_key\\vl_marker" /f
check "machine key without the value leaves the user's policy in force" \
  'policy: HKEY_CURRENT_USER\Software\Policies\QuorixGC\vl_marker\AllowedOrigins (in force)' \
  "http://127.0.0.1:8080: allowed" \
  -- http://127.0.0.1:8080

reg add "$machine_key\\vl_marker" /v AllowedOrigins /t REG_MULTI_SZ \
  /d 'https://Intranet.Example.com\0https://*.example.com' /f
check "machine policy over the user's" \
  'policy: HKEY_LOCAL_MACHINE\Software\Policies\QuorixGC\vl_marker\AllowedOrigins (in force)' \
  "entry: https://Intranet.Example.com -> allowed: https://intranet.example.com:443" \
  "entry: https://*.example.com -> allowed: https://*.example.com:443" \
  "https://intranet.example.com: allowed" "https://a.b.example.com: allowed" \
  "https://example.com: refused" "https://example.com.evil.net: refused" \
  "http://127.0.0.1:8080: refused" \
  -- https://intranet.example.com https://a.b.example.com https://example.com \
     https://example.com.evil.net http://127.0.0.1:8080

reg add "$machine_key\\vl_marker" /v AllowedOrigins /t REG_SZ /d 'https://intranet.example.com' /f
check "machine value of the wrong type allows nothing" \
  "load: in force" "policy: value of type REG_SZ, not REG_MULTI_SZ: no page may ask" \
  "https://intranet.example.com: refused" "http://127.0.0.1:8080: refused" \
  -- https://intranet.example.com http://127.0.0.1:8080

clear_policies
# regedit takes a Windows path.
reg_file=$("$wine_run" "$prefix" winepath -w "$example_reg" | tr -d '\r')
"$wine_run" "$prefix" regedit /S "$reg_file" >/dev/null 2>&1
check "the example .reg file for administrators" \
  'policy: HKEY_LOCAL_MACHINE\Software\Policies\QuorixGC\vl_marker\AllowedOrigins (in force)' \
  "entry: https://intranet.example.com -> allowed: https://intranet.example.com:443" \
  "entry: https://*.example.com -> allowed: https://*.example.com:443" \
  "https://intranet.example.com: allowed" "https://portal.example.com: allowed" \
  "https://example.org: refused" \
  -- https://intranet.example.com https://portal.example.com https://example.org

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
