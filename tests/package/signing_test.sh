#!/bin/sh
# signing_test.sh SOURCE_DIR EXTENSION_PACKAGE PLUGIN_DLL NPHOST_EXE HOST_EXE WORKDIR: stages the release
# signed with a throwaway self-signed certificate made here (its key behind a password),
# and checks the signatures with osslsigncode verify, the checksums, that signing
# changes nothing but the signature, that it is reproducible, that bad settings fail
# clearly, and that the password shows up nowhere; and the same for the per-user
# Windows Installer package, which Wine's msiexec then installs and removes for real.
set -eu
root=$1 package=$2 dll=$3 nphost=$4 host=$5 work=$6
rm -rf "$work"
mkdir -p "$work/keys"
unset VLM_SIGN_CERT VLM_SIGN_KEY VLM_SIGN_PKCS12 VLM_SIGN_SETTINGS VLM_SIGN_PASSWORD_FILE \
  VLM_SIGN_TIMESTAMP_URL 2>/dev/null || true
export SOURCE_DATE_EPOCH=1700000000

password="throwaway-$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')"
keys="$work/keys"
printf '%s\n' "$password" > "$keys/password"
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=vl_marker test signer" \
  -keyout "$keys/key.pem" -out "$keys/cert.pem" -passout "file:$keys/password" 2>/dev/null
printf 'VLM_SIGN_CERT=cert.pem\nVLM_SIGN_KEY=key.pem\nVLM_SIGN_PASSWORD_FILE=password\n' \
  > "$keys/settings"

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# stage NAME [SETTING=VALUE...]: stages into NAME with those settings; output in NAME.log.
stage() {
  name=$1
  shift
  status=0
  env "$@" "$root/packaging/stage.sh" "$package" "$dll" "$nphost" "$host" 1.2.3.4 "$work/$name" \
    > "$work/$name.log" 2>&1 || status=$?
  return $status
}

# changed_beyond_signature STRIPPED UNSIGNED: true if a file whose signature was removed
# differs from the unsigned one anywhere but in the PE checksum field (which signing
# updates) and the zero padding that follows the image.
changed_beyond_signature() {
  size=$(stat -c %s "$2")
  [ "$(stat -c %s "$1")" -ge "$size" ] || return 0
  pe_header=$(od -An -tu4 -j60 -N4 "$2" | tr -d ' ')
  checksum=$((pe_header + 24 + 64))
  head -c "$size" "$1" | cmp -l - "$2" | while read -r offset _ _; do
    [ "$offset" -gt "$checksum" ] && [ "$offset" -le $((checksum + 4)) ] || echo "$offset"
  done | grep -q . && return 0
  [ -z "$(tail -c +$((size + 1)) "$1" | tr -d '\000')" ] || return 0
  return 1
}

verify() { osslsigncode verify -CAfile "$keys/cert.pem" -in "$1" > "$1.verify" 2>&1; }

stage unsigned || fail "unsigned staging: $(cat "$work/unsigned.log")"
verify "$work/unsigned/vl_marker.dll" && fail "an unsigned plug-in verifies"

stage signed VLM_SIGN_SETTINGS="$keys/settings" || fail "signing from a settings file: $(cat "$work/signed.log")"
for file in vl_marker.dll nphost.exe vl_marker_host.exe; do
  verify "$work/signed/$file" || { fail "$file: osslsigncode verify"; cat "$work/signed/$file.verify"; }
  grep -q 'CN=vl_marker test signer' "$work/signed/$file.verify" || fail "$file: signer not shown"
  rm -f "$work/signed/$file.verify"
  osslsigncode remove-signature -in "$work/signed/$file" -out "$work/$file.stripped" >/dev/null 2>&1
  changed_beyond_signature "$work/$file.stripped" "$work/unsigned/$file" &&
    fail "$file: signing changed more than the signature"
done
(cd "$work/signed" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not match the signed files"

stage signed_again VLM_SIGN_CERT="$keys/cert.pem" VLM_SIGN_KEY="$keys/key.pem" \
  VLM_SIGN_PASSWORD_FILE="$keys/password" || fail "signing from the environment"
cmp -s "$work/signed/vl_marker.dll" "$work/signed_again/vl_marker.dll" ||
  fail "two signings at one SOURCE_DATE_EPOCH differ"

for run in 1 2; do
  env VLM_SIGN_SETTINGS="$keys/settings" "$root/packaging/msi.sh" win32-peruser 1.2.3.4 1.2.3004 \
    "$work/signed" "$work/signed-$run.msi" > "$work/msi-$run.log" 2>&1 ||
    fail "signing a package: $(cat "$work/msi-$run.log")"
done
if verify "$work/signed-1.msi"; then
  grep -q 'CN=vl_marker test signer' "$work/signed-1.msi.verify" || fail "package: signer not shown"
else
  fail "package: osslsigncode verify"; cat "$work/signed-1.msi.verify"
fi
cmp -s "$work/signed-1.msi" "$work/signed-2.msi" || fail "two signings of a package at one SOURCE_DATE_EPOCH differ"

# The signed package as a user gets it: Wine's msiexec installs it silently, puts the
# signed files and their registrations in place, and removes them again.
echo "== the signed package installed and removed by Wine's msiexec"
prefix="$work/wineprefix"
"$root/cmake/wine-prefix.sh" create "$prefix"
# A prefix takes over a gigabyte: it goes when the test ends.
trap '"$root/cmake/wine-prefix.sh" stop "$prefix"; rm -rf "$prefix"' EXIT
w() { "$root/cmake/wine-run.sh" "$prefix" "$@"; }
default_value() {
  w reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_SZ *//p'
}
plugin_path() {
  w reg query 'HKCU\Software\MozillaPlugins\@quorixgc/vl_marker' /v Path 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *Path *REG_SZ *//p'
}
installed_win="$(w cmd /c 'echo %APPDATA%' | tr -d '\r')\\QuorixGC\\vl_marker"
installed=$(w winepath -u "$installed_win" 2>/dev/null)
host_key='HKCU\Software\Google\Chrome\NativeMessagingHosts\com.quorixgc.vl_marker'
msi_win=$(w winepath -w "$work/signed-1.msi" 2>/dev/null | tr -d '\r')
w msiexec /i "$msi_win" /qn > "$work/msiexec-install.log" 2>&1 ||
  fail "msiexec /i of the signed package: exit status $?: $(cat "$work/msiexec-install.log")"
[ "$(plugin_path)" = "$installed_win\\npvl_marker.dll" ] ||
  fail "the signed package registered the plug-in Path '$(plugin_path)'"
cmp -s "$installed/npvl_marker.dll" "$work/signed/vl_marker.dll" ||
  fail "the installed plug-in is not the signed vl_marker.dll"
cmp -s "$installed/vl_marker_host.exe" "$work/signed/vl_marker_host.exe" ||
  fail "the installed host is not the signed vl_marker_host.exe"
[ "$(default_value "$host_key")" = "$installed_win\\com.quorixgc.vl_marker.chromium.json" ] ||
  fail "the signed package registered the host as '$(default_value "$host_key")'"
w msiexec /x "$msi_win" /qn > "$work/msiexec-remove.log" 2>&1 ||
  fail "msiexec /x of the signed package: exit status $?: $(cat "$work/msiexec-remove.log")"
[ -z "$(plugin_path)" ] || fail "the plug-in registration outlived msiexec /x"
[ -z "$(default_value "$host_key")" ] || fail "the host registration outlived msiexec /x"
[ ! -e "$installed" ] || fail "$installed_win outlived msiexec /x"

if stage half VLM_SIGN_CERT="$keys/cert.pem"; then fail "a certificate without a key was accepted"; fi
grep -q 'VLM_SIGN_KEY' "$work/half.log" || fail "no clear message for a missing key: $(cat "$work/half.log")"

printf 'wrong\n' > "$work/wrong-password"
if stage wrong VLM_SIGN_CERT="$keys/cert.pem" VLM_SIGN_KEY="$keys/key.pem" \
     VLM_SIGN_PASSWORD_FILE="$work/wrong-password"; then
  fail "a wrong password was accepted"
fi

if grep -rqF "$password" "$work"/*.log "$work/signed" "$work/signed_again"; then
  fail "the password appears in the output or the release"
fi

echo "signing checks: $failures failed"
[ "$failures" = 0 ]
