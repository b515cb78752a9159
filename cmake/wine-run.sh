#!/bin/sh
# wine-run.sh PREFIX PROGRAM [ARG...]: runs a Windows program under Wine in PREFIX,
# quietly and without the Mono and Gecko installers. PROGRAM may also be one of Wine's
# own tools (wineboot, wineserver, winepath), which run as they are in that same
# environment: every script gets its Wine environment from here. With --64 before
# PROGRAM, Wine's own programs (cmd, reg) are the 64-bit ones: Debian's wine starts
# them 32-bit, and a 32-bit process sees syswow64 in place of system32.
#
# Wine runs with the address-space layout fixed (setarch -R, inherited by every process it
# starts) where the kernel allows it. With the layout randomised, a 64-bit Wine process
# now and then dies while starting and its parent's CreateProcess fails with
# ERROR_INTERNAL_ERROR (cmd: "Can't recognize 'reg ...'"), more often on a busy machine:
# 9 of 34,000 starts failed here while the test suite ran, none of 36,000 with the layout
# fixed under the same load.
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
fixed_layout=
if setarch -R true 2>/dev/null; then fixed_layout="setarch -R"; fi
case "$1" in
  wineboot | wineserver | winepath) exec $fixed_layout "$@" ;;
  --64) shift; export WINELOADER=/usr/lib/wine/wine64; exec $fixed_layout "$WINELOADER" "$@" ;;
esac
exec $fixed_layout wine "$@"
