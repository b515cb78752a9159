#!/bin/sh
# sign.sh FILE...: signs Windows binaries in place (Authenticode, SHA-256) with
# osslsigncode, using a certificate and key that the user names in these settings:
#   VLM_SIGN_CERT, VLM_SIGN_KEY   certificate (chain allowed) and private key files
#   VLM_SIGN_PKCS12               or: certificate and key in one PKCS#12 file
#   VLM_SIGN_PASSWORD_FILE        optional: file whose first line is the key's password
#   VLM_SIGN_TIMESTAMP_URL        optional: RFC 3161 time-stamping server
#   VLM_SIGN_SETTINGS             optional: file of NAME=VALUE lines with the names above
#                                 (read, never executed; the environment wins; relative
#                                 paths are taken from the file's folder)
# The password never appears on a command line or in the output. With SOURCE_DATE_EPOCH
# set, the signing time is that moment, so the signed files are reproducible too.
# Exit status: 0 signed, 1 bad settings or signing failed, 3 no settings (nothing done).
set -eu

fail() { echo "sign: $*" >&2; exit 1; }

# Settings from the file, for names the environment leaves unset.
if [ -n "${VLM_SIGN_SETTINGS:-}" ]; then
  [ -r "$VLM_SIGN_SETTINGS" ] || fail "settings file $VLM_SIGN_SETTINGS cannot be read"
  settings_dir=$(cd "$(dirname "$VLM_SIGN_SETTINGS")" && pwd)
  while IFS= read -r line || [ -n "$line" ]; do
    line=$(printf '%s' "$line" | tr -d '\r')
    case "$line" in ''|'#'*) continue ;; esac
    name=${line%%=*}
    value=${line#*=}
    case "$name" in
      VLM_SIGN_CERT|VLM_SIGN_KEY|VLM_SIGN_PKCS12|VLM_SIGN_PASSWORD_FILE) ;;
      VLM_SIGN_TIMESTAMP_URL) ;;
      # The extension's settings, which the build reads from the same file.
      VLM_EXTENSION_KEY|VLM_STORE_EXTENSION_IDS|VLM_EXTENSION_URL) continue ;;
      *) fail "unknown setting '$name' in $VLM_SIGN_SETTINGS" ;;
    esac
    case "$name:$value" in
      VLM_SIGN_TIMESTAMP_URL:*|*:/*|*:) ;;
      *) value="$settings_dir/$value" ;;
    esac
    eval "current=\${$name:-}"
    # shellcheck disable=SC2154
    [ -n "$current" ] || export "$name=$value"
  done < "$VLM_SIGN_SETTINGS"
fi

cert=${VLM_SIGN_CERT:-} key=${VLM_SIGN_KEY:-} pkcs12=${VLM_SIGN_PKCS12:-}
password_file=${VLM_SIGN_PASSWORD_FILE:-} timestamp_url=${VLM_SIGN_TIMESTAMP_URL:-}

if [ -z "$cert$key$pkcs12" ]; then
  exit 3
fi
if [ -n "$pkcs12" ]; then
  [ -z "$cert$key" ] || fail "give either VLM_SIGN_PKCS12 or VLM_SIGN_CERT with VLM_SIGN_KEY, not both"
  [ -r "$pkcs12" ] || fail "PKCS#12 file $pkcs12 cannot be read"
else
  { [ -n "$cert" ] && [ -n "$key" ]; } || fail "VLM_SIGN_CERT and VLM_SIGN_KEY go together"
  [ -r "$cert" ] || fail "certificate $cert cannot be read"
  [ -r "$key" ] || fail "key $key cannot be read"
fi
[ -z "$password_file" ] || [ -r "$password_file" ] ||
  fail "password file $password_file cannot be read"
[ $# -gt 0 ] || fail "no files to sign"
command -v osslsigncode >/dev/null || fail "osslsigncode not found (scripts/install-deps.sh installs it)"
epoch=${SOURCE_DATE_EPOCH:-}
here=$(cd "$(dirname "$0")" && pwd)
product=$("$here/pack.py" value --product "$here/product.json" VLM_PRODUCT)

for file in "$@"; do
  signed="$file.signed"
  rm -f "$signed"
  # osslsigncode's messages name files only; the password stays in its file.
  if ! osslsigncode sign \
      ${pkcs12:+-pkcs12 "$pkcs12"} ${cert:+-certs "$cert"} ${key:+-key "$key"} \
      ${password_file:+-readpass "$password_file"} ${timestamp_url:+-ts "$timestamp_url"} \
      ${epoch:+-time "$epoch"} -h sha256 -n "$product" \
      -in "$file" -out "$signed" </dev/null >"$signed.log" 2>&1; then
    cat "$signed.log" >&2
    rm -f "$signed" "$signed.log"
    fail "signing $(basename "$file") failed"
  fi
  rm -f "$signed.log"
  mv "$signed" "$file"
  echo "signed $(basename "$file")"
done
