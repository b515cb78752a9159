#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARG...]: runs a Windows program under Wine in PREFIX,
# quietly and without the Mono and Gecko installers. PROGRAM may also be one of Wine's
# own tools (wineboot, wineserver, winepath), which run as they are in that same
# environment: every script gets its Wine environment from here.
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case "$1" in
  wineboot | wineserver | winepath) exec "$@" ;;
esac
exec wine "$@"
