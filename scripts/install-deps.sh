#!/bin/sh
# Installs the Debian packages the build and the tests need, if any are missing.
# Quick and silent when everything is there. Needs root to install; otherwise prints
# the command to run.
set -eu

packages="
  cmake ninja-build g++ make
  googletest libbenchmark-dev libssl-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine32:i386 wine64
  chromium zip unzip osslsigncode openssl
  nlohmann-json3-dev python3 firefox-esr python3-websockets
  chromium-l10n firefox-esr-l10n-de
  wixl msitools faketime nodejs
  gcc-multilib g++-multilib libssl-dev:i386 libbenchmark-dev:i386 valgrind
"

native_arch=$(dpkg --print-architecture)
is_installed() {
  # A package without an architecture means the machine's own (or "all").
  case "$1" in
    *:*) names=$1 ;;
    *) names="$1:$native_arch $1" ;;
  esac
  for name in $names; do
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null)" = installed ] && return 0
  done
  return 1
}

missing=""
for package in $packages; do
  is_installed "$package" || missing="$missing $package"
done
# The tests install Mozilla's addons-linter with npm; some builds of nodejs carry npm
# themselves, Debian's comes apart.
command -v npm >/dev/null || is_installed npm || missing="$missing npm"
[ -z "$missing" ] && exit 0

needs_i386=""
case "$missing" in *:i386*) dpkg --print-foreign-architectures | grep -qx i386 || needs_i386=yes ;; esac

if [ "$(id -u)" != 0 ]; then
  echo "Missing packages:$missing" >&2
  echo "Install them as root with:" >&2
  [ -n "$needs_i386" ] && echo "  dpkg --add-architecture i386" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends$missing" >&2
  exit 1
fi

echo "Installing:$missing"
[ -n "$needs_i386" ] && dpkg --add-architecture i386
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
# shellcheck disable=SC2086
apt-get install -y -qq --no-install-recommends $missing </dev/null
