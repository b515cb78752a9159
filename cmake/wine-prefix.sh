#!/bin/sh
# wine-prefix.sh create|stop|remove PREFIX [VERSION]: makes PREFIX a fresh Wine prefix
# (optionally reporting Windows VERSION, e.g. winxp), stops its wineserver, or stops it
# and deletes the prefix (over a gigabyte).
set -eu
action=$1
prefix=$2
w() { "$(dirname "$0")/wine-run.sh" "$prefix" "$@"; }
case "$action" in
  create)
    w wineserver -k >/dev/null 2>&1 || true
    rm -rf "$prefix"
    mkdir -p "$prefix"
    w wineboot -i >/dev/null 2>&1
    if [ $# -ge 3 ]; then
      w reg add 'HKCU\Software\Wine' /v Version /d "$3" /f >/dev/null 2>&1
    fi
    w wineserver -w
    ;;
  stop)
    w wineserver -k >/dev/null 2>&1 || true
    ;;
  remove)
    w wineserver -k >/dev/null 2>&1 || true
    rm -rf "$prefix"
    ;;
  *)
    echo "usage: $0 create|stop|remove PREFIX [VERSION]" >&2
    exit 2
    ;;
esac
