#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARG...]: runs a Windows program under Wine in PREFIX,
# quietly and without the Mono and Gecko installers. PROGRAM may also be one of Wine's
# own tools (wineboot, wineserver, winepath), which run as they are in that same
# environment: every script gets its Wine environment from here. With --64 before
# PROGRAM, Wine's own programs (cmd, reg) are the 64-bit ones: Debian's wine starts
# them 32-bit, and a 32-bit process sees syswow64 in place of system32.
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case "$1" in
  wineboot | wineserver | winepath) exec "$@" ;;
  --64) shift; export WINELOADER=/usr/lib/wine/wine64; exec "$WINELOADER" "$@" ;;
esac
exec wine "$@"
