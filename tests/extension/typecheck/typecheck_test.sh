#!/bin/sh
# typecheck_test.sh WORK: type-checks every extension script and the client library
# (// @ts-check, strict) against the declarations beside this script, with the tree's
# pinned TypeScript, installed once into WORK.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tsc=$("$here/../../support/install_typescript.sh" "$1")
"$tsc" --project "$here/tsconfig.json"
