#!/bin/sh
# needs_no_cxx_runtime.sh NM LIBRARY...: fails if the static libraries' objects call
# anything outside themselves but the C library's memory and string functions and, on
# Windows, the registry API: no C++ runtime (exceptions, RTTI, operator new, libstdc++);
# or if they have static initialisers, which would run when the module is loaded.
set -eu
nm=$1
shift
defined=$("$nm" --defined-only --format=just-symbols "$@" 2>/dev/null | sort -u)
undefined=$("$nm" --undefined-only --format=just-symbols "$@" 2>/dev/null | sort -u)
[ -n "$defined$undefined" ] || { echo "no symbols read from: $*"; exit 1; }
status=0
initialisers=$("$nm" --format=just-symbols "$@" 2>/dev/null | grep '_GLOBAL__sub_I' || true)
if [ -n "$initialisers" ]; then
  echo "static initialisers: $initialisers"
  status=1
fi
for symbol in $undefined; do
  if printf '%s\n' "$defined" | grep -qxF -- "$symbol"; then continue; fi
  # i686 Windows decorates C names with an underscore and stdcall ones with @bytes.
  plain=${symbol#__imp_}
  plain=${plain#_}
  plain=${plain%@*}
  case "$plain" in
    malloc|free|memcpy|memmove|memset|memcmp|memchr|strlen|strcmp) ;;
    RegOpenKeyExA|RegQueryValueExA|RegCloseKey) ;;
    _asan_*|_ubsan_*|_sanitizer_*|asan_*|ubsan_*) ;;  # sanitizer builds' instrumentation
    *) echo "calls $symbol"; status=1 ;;
  esac
done
[ $status -eq 0 ] && echo "only the C library's memory and string functions and the registry API"
exit $status
